#!/usr/bin/env python3
"""Writes forms/window_adj.ui, the calibration page form, from the tables below.

Run from anywhere: python3 tools/forms/gen_window_adj.py [output-file]
The generated form is committed; change the tables and run this again rather
than editing the form by hand.
"""

import os
import sys

from uixml import (EDIT_STYLE, GROUP_STYLE, Bool, Enum, Font, Rect, Str, fixed_size, font_size, layout,
                   max_size, min_size, spacer, style, text, title, widget, write_form)

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

FONT = ("font", Font("黑体"))
EDIT_25 = [FONT, style(EDIT_STYLE), min_size(0, 25), max_size(16777215, 25)]
EDIT_30 = [FONT, style(EDIT_STYLE), min_size(0, 30), max_size(150, 16777215)]

# The rows of the voltage and temperature grid: (caption objectName, caption,
# display field, input field), one column triple per list.
CELL_COLUMNS = [
    [("label" if n == 1 else "label_%d" % n, "Cell%d" % n, "edit_cell%d" % n, "edit_adjCell%d" % n)
     for n in range(first, first + 8)]
    for first in (1, 9, 17)
]
TEMP_COLUMN = [("label_%d" % (k + 24), "Ntc%d" % k, "edit_ntc%d" % k, "edit_adjNtc%d" % k)
               for k in range(1, 9)] + [
    ("label_58", "Air", "edit_air", "edit_adjAir"),
    ("label_56", "MOS", "edit_mos", "edit_adjMos"),
]

# The current row: (kind, objectName, text, size properties).
CURRENT_ROW = [
    ("QLabel", "label_52", "current", [min_size(50, 25), max_size(16777215, 25)]),
    ("QLineEdit", "edit_cur", None, EDIT_30),
    ("QLabel", "label_53", "A", []),
    ("QPushButton", "btnAdjCurStatic", "静态校准", [min_size(90, 40)]),
    ("spacer", None, None, None),
    ("QLineEdit", "edit_adjChgCur", None, EDIT_30),
    ("QLabel", "label_60", "A", []),
    ("QPushButton", "btnAdjChgCur", "充电校准", [min_size(90, 40)]),
    ("spacer", None, None, None),
    ("QLineEdit", "edit_adjDsgCur", None, EDIT_30),
    ("QLabel", "label_61", "A", []),
    ("QPushButton", "btnAdjDsgCur", "放电校准", [min_size(90, 40)]),
]

# The clock row: (field, caption objectName, caption).
CLOCK_ROW = [
    ("edit_year", "label_183", "年"),
    ("edit_month", "label_181", "月"),
    ("edit_day", "label_178", "日"),
    ("edit_hour", "label_179", "时"),
    ("edit_minute", "label_180", "分"),
    ("edit_sec", "label_182", "秒"),
]


def caption(name, caption_text):
    return widget("QLabel", name, [FONT] + fixed_size(50, 25) + [text(caption_text)])


def line_edit(name, props=None):
    return widget("QLineEdit", name, EDIT_25 if props is None else props)


def button(name, caption_text, size):
    return widget("QPushButton", name, [FONT, size, text(caption_text)])


def group(name, group_title, layout_name, inner_name, inner_layout):
    inner = widget("QWidget", inner_name, [font_size(14)], layout=inner_layout)
    return widget("QGroupBox", name, [FONT, style(GROUP_STYLE), title(group_title)],
                  layout=layout("QGridLayout", layout_name, [(inner, (0, 0))]))


def triple_items(rows, first_column):
    items = []
    for row, (label, caption_text, display, entry) in enumerate(rows):
        items += [(caption(label, caption_text), (row, first_column)),
                  (line_edit(display), (row, first_column + 1)),
                  (line_edit(entry), (row, first_column + 2))]
    return items


def voltage_group():
    items = []
    for index, column in enumerate(CELL_COLUMNS):
        items += triple_items(column, index * 4)
        items.append((spacer("h", 20, 20, "Fixed"), (2, index * 4 + 3)))
    items += triple_items(TEMP_COLUMN, 12)
    buttons = layout("QHBoxLayout", "horizontalLayout_2", [
        (button("btnAdjVol", "校准电压", min_size(110, 40)), None),
        (button("btnAdjTemp", "校准温度", min_size(110, 40)), None),
        (spacer("h", 13, 20, "Expanding"), None),
        (line_edit("edit_allCellVol", [FONT, style(EDIT_STYLE), min_size(80, 25), max_size(60, 25)]), None),
        (widget("QLabel", "label_62", [FONT, text("mV")]), None),
        (button("btnAdjVolAll", "一键校准电压", min_size(110, 40)), None),
    ])
    items.append((buttons, (8, 0, 2, 10)))
    return group("groupBox_1", "电压&温度校准", "gridLayout_6", "widget_2", layout("QGridLayout", "gridLayout", items))


def current_group():
    items = []
    for column, (kind, name, caption_text, props) in enumerate(CURRENT_ROW):
        if kind == "spacer":
            items.append((spacer("h", 20, 20, "Fixed"), (0, column)))
            continue
        content = [text(caption_text)] if caption_text else []
        props = props if kind == "QLineEdit" else [FONT] + props + content
        items.append((widget(kind, name, props), (0, column)))
    items.append((spacer("h", 40, 20, "Expanding"), (0, len(CURRENT_ROW))))
    return group("groupBox_2", "电流校准", "gridLayout_7", "widget_3", layout("QGridLayout", "gridLayout_2", items))


def clock_group():
    items = []
    for index, (field, label, caption_text) in enumerate(CLOCK_ROW):
        items += [(line_edit(field, [FONT, style(EDIT_STYLE), min_size(90, 30)]), (0, 2 * index)),
                  (widget("QLabel", label, [FONT, text(caption_text)]), (0, 2 * index + 1))]
    clock_button = [min_size(90, 40), max_size(65, 16777215)]
    items += [(spacer("h", 30, 20, "Fixed"), (0, 12)),
              (widget("QPushButton", "btn_readTime", [FONT] + clock_button + [text("读取")]), (0, 13)),
              (widget("QPushButton", "btn_setTime", [FONT] + clock_button + [text("设置")]), (0, 14)),
              (spacer("h", 935, 22, "Expanding"), (0, 15))]
    return group("groupBox_3", "系统时间", "gridLayout_9", "widget_4", layout("QGridLayout", "gridLayout_8", items))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "forms", "window_adj.ui")
    groups = widget("QWidget", "widget", layout=layout("QGridLayout", "gridLayout_3", [
        (voltage_group(), (0, 0)), (current_group(), (1, 0)), (clock_group(), (2, 0)),
    ], rowstretch=[11, 2, 2]))
    mode_button = [min_size(100, 40), font_size(14)]
    contents = widget("QWidget", "scrollAreaWidgetContents_2", [("geometry", Rect(0, 0, 1024, 610))],
                      layout=layout("QGridLayout", "gridLayout_4", [
                          (widget("QPushButton", "btnEnterAdj", mode_button + [text("进入校准模式")]), (0, 0)),
                          (widget("QPushButton", "btnExitAdj", mode_button + [text("退出校准模式")]), (0, 1)),
                          (spacer("h", 40, 20, "Expanding"), (0, 2)),
                          (groups, (1, 0, 1, 3)),
                      ]))
    scroll = widget("QScrollArea", "scrollArea",
                    [("frameShape", Enum("QFrame::NoFrame")), ("widgetResizable", Bool(True))],
                    children=[contents])
    page = widget("QWidget", "Window_Adj", [
        ("geometry", Rect(0, 0, 1041, 601)), FONT, ("windowTitle", Str("Form")), font_size(13)],
        layout=layout("QGridLayout", "gridLayout_5", [(scroll, (0, 0))], spacing=0, margins=0))
    write_form(out, "Window_Adj", page)


if __name__ == "__main__":
    main()
