#!/usr/bin/env python3
"""Writes forms/window_sysdebug.ui, the system debug page form, from the tables below.

Run from anywhere: python3 tools/forms/gen_window_sysdebug.py [output-file]
The generated form is committed; change the tables and run this again rather
than editing the form by hand.
"""

import os
import sys

from uixml import (EDIT_STYLE, GROUP_STYLE, Bool, Enum, Font, Rect, Size, Str, font_size, layout,
                   max_size, min_size, spacer, style, text, title, widget, write_form)

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

FONT = ("font", Font("黑体"))
INNER_GROUP_STYLE = GROUP_STYLE.replace("rgb(180, 180, 180)", "rgb(210, 210, 210)").replace("16px", "13px")

# Toggles of one debug word: (objectName, text, (row, column)); the bit is the
# position in the list.
MOS_TOGGLES = [
    ("radChgMos", "充电MOS", (0, 0)), ("radDsgMos", "放电MOS", (0, 1)), ("radReadyMos", "预充MOS", (0, 2)),
    ("radHotMos", "加热MOS", (1, 0)), ("radDisHotMos", "散热MOS", (1, 1)), ("radLimit", "限流", (1, 2)),
]
DRY_TOGGLES = [
    ("radDry1", "干接点1", (0, 0)), ("radDry2", "干接点2", (0, 1)),
    ("radAddrOut", "地址输出", (0, 2)), ("radTrip", "脱扣器", (0, 3)),
]
BALANCE_TOGGLES = [("chkChannel%d" % n, "通道%d" % n, ((n - 1) // 4, (n - 1) % 4)) for n in range(1, 17)]
LED_TOGGLES = [("radLed%d" % n, "LED%d" % n, (n // 3, n % 3)) for n in range(7)] + [
    ("radLedRun", "RUN_LED", (3, 0)), ("radLedAlm", "ALM_LED", (3, 1)), ("radLedMos", "MOS_LED", (3, 2)),
]

MODE_BUTTONS = [("btnGZMode", "工装模式"), ("btnDvDpMode", "DV/DP模式"), ("btnNormalMode", "正常模式")]
SLEEP_BUTTONS = [("btnDJSleep", "待机休眠"), ("btnSDSleep", "深度休眠")]

# The debug group's rows: (group box, title, its layout, container, container
# layout, minimum height, row stretch, controls).
def debug_rows():
    mode = [("QPushButton", n, t, (0, i), [min_size(80, 35), max_size(110, 16777215), ("sizeIncrement", Size(80, 0))])
            for i, (n, t) in enumerate(MODE_BUTTONS)]
    sleep = [("QPushButton", n, t, (0, i), [min_size(80, 35), max_size(110, 16777215)])
             for i, (n, t) in enumerate(SLEEP_BUTTONS)]
    radio = lambda rows: [("QRadioButton", n, t, place, [("autoExclusive", Bool(False))]) for n, t, place in rows]
    check = [("QCheckBox", n, t, place, []) for n, t, place in BALANCE_TOGGLES]
    return [
        ("groupBox1", "调试模式", "gridLayout_12", "widget_4", "gridLayout_4", None, 8, mode),
        ("groupBox2", "休眠模式", "gridLayout_13", "widget_5", "gridLayout_5", None, 8, sleep),
        ("groupBox3", "MOS控制状态", "gridLayout_15", "widget_6", "gridLayout_14", 70, 8, radio(MOS_TOGGLES)),
        ("groupBox4", "干接点控制状态", "gridLayout_18", "widget_7", "gridLayout_17", 50, 6, radio(DRY_TOGGLES)),
        ("groupBox5", "均衡状态", "gridLayout_19", "widget_8", "gridLayout_16", 120, 13, check),
        ("groupBox6", "开关控制", "gridLayout_21", "widget_9", "gridLayout_20", 120, 13, radio(LED_TOGGLES)),
    ]


def framed(name, group_title, sheet, layout_name, inner_name, inner_layout, extra=()):
    inner = widget("QWidget", inner_name, [font_size(14)], layout=inner_layout)
    return widget("QGroupBox", name, [FONT, style(sheet)] + list(extra) + [title(group_title)],
                  layout=layout("QGridLayout", layout_name, [(inner, (0, 0))]))


def plain_button(name, caption, props, font_px=None):
    extra = [font_size(font_px)] if font_px else []
    return widget("QPushButton", name, [FONT] + props + extra + [text(caption)])


def debug_group():
    rows, stretches = [], []
    for row, (name, group_title, lay, inner, inner_lay, min_h, stretch, controls) in enumerate(debug_rows()):
        items = [(widget(kind, n, props + [text(t)]), place) for kind, n, t, place, props in controls]
        extra = [min_size(0, min_h)] if min_h else []
        rows.append((framed(name, group_title, INNER_GROUP_STYLE, lay, inner,
                            layout("QGridLayout", inner_lay, items), extra), (row, 0)))
        stretches.append(stretch)
    read_write = layout("QHBoxLayout", "horizontalLayout_5", [
        (spacer("h", 136, 20, "Expanding"), None),
        (plain_button("btn_readDebug", "读取", [min_size(90, 30)], 14), None),
        (plain_button("btn_setDebug", "设置", [min_size(90, 30)], 14), None),
    ])
    rows.append((read_write, (len(rows), 0)))
    stretches.append(0)
    return widget("QGroupBox", "groupBox_10", [FONT, style(GROUP_STYLE), title("调试信息")],
                  layout=layout("QGridLayout", "gridLayout_6", rows, margins={"top": 15}, rowstretch=stretches))


def register_group(name, group_title, lay, inner, inner_lay, captions, edits, row_layout, buttons):
    edit = [FONT, style(EDIT_STYLE), min_size(0, 25)]
    items = []
    for row in range(2):
        items += [(widget("QLabel", captions[row][0], [FONT, text(captions[row][1])]), (row, 0)),
                  (widget("QLineEdit", edits[row], edit), (row, 1))]
    button_row = layout("QHBoxLayout", row_layout, [(spacer("h", 55, 22, "Expanding"), None)] +
                        [(plain_button(n, t, [min_size(90, 30)]), None) for n, t in buttons])
    items.append((button_row, (2, 0, 1, 2)))
    return framed(name, group_title, GROUP_STYLE, lay, inner, layout("QGridLayout", inner_lay, items))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "forms", "window_sysdebug.ui")
    dp = register_group("groupBox_19", "DP", "gridLayout_10", "widget_2", "gridLayout_2",
                        [("label_172", "偏移地址(0x3800+)："), ("label_173", "参数值：")],
                        ["edit_dpAddress", "edit_dpData"], "horizontalLayout_2",
                        [("btn_readDP", "读取"), ("btn_setDP", "设置")])
    dv = register_group("groupBox_20", "DV", "gridLayout_11", "widget_3", "gridLayout_3",
                        [("label_175", "偏移地址(0x3000+)："), ("label_174", "变量值：")],
                        ["edit_dvAddress", "edit_dvData"], "horizontalLayout_4",
                        [("btn_readDV", "读取"), ("btn_setDV", "设置")])
    command = [min_size(115, 45), max_size(150, 16777215)]
    commands = layout("QHBoxLayout", "horizontalLayout_3", [
        (plain_button("btn_HFMR", "恢复默认参数", command, 14), None),
        (plain_button("btn_HFCC", "恢复出厂设置", command, 14), None),
        (plain_button("btn_CCXT", "重启系统", command, 14), None),
        (spacer("h", 40, 20, "Expanding"), None),
    ])
    contents = widget("QWidget", "scrollAreaWidgetContents", [("geometry", Rect(0, 0, 1182, 843))],
                      layout=layout("QGridLayout", "gridLayout_7", [
                          (debug_group(), (0, 0, 4, 1)),
                          (dp, (0, 1)),
                          (dv, (1, 1)),
                          (commands, (2, 1)),
                          (spacer("v", 20, 132, "Expanding"), (3, 1)),
                      ]))
    scroll = widget("QScrollArea", "scrollArea",
                    [("frameShape", Enum("QFrame::NoFrame")), ("widgetResizable", Bool(True))],
                    children=[contents])
    page = widget("QWidget", "Window_SysDebug", [("geometry", Rect(0, 0, 1200, 861)), ("windowTitle", Str("Form"))],
                  layout=layout("QGridLayout", "gridLayout", [(scroll, (0, 0))]))
    write_form(out, "Window_SysDebug", page)


if __name__ == "__main__":
    main()
