#!/usr/bin/env python3
"""Writes forms/window_polltest.ui, the parallel test page form, from the tables below.

Run from anywhere: python3 tools/forms/gen_window_polltest.py [output.ui]
The generated form is committed; change the tables and run this again rather
than editing the form by hand.
"""

import os
import sys

from uixml import (Bool, Enum, Font, Num, Rect, Set, Str, QWIDGETSIZE_MAX, layout, max_size, min_size,
                   prop, spacer, style, text, title, widget, write_form)

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

FONT = ("font", Font("黑体"))


def group_style(border, px):
    return ("QGroupBox{\n"
            "border: 1px solid rgb(%s);\n"
            "border-radius:10px;\n"
            "font-family:黑体;\n"
            "font:%dpx;\n"
            "margin-top: 6px;\n"
            "}\n"
            "QGroupBox::title{\n"
            "subcontrol-origin: margin;\n"
            "left: 10px;\n"
            "padding: 0px 5px 0px 5px;\n"
            "}" % (border, px))


PANEL_STYLE = group_style("180, 180, 180", 16)
BADGE_STYLE = group_style("210, 210, 210", 13)
EDIT_STYLE = "border: 1px solid rgb(180, 180, 180);\nborder-radius:5px;"
# Edits the form gives a minimum width of their own.
WIDE_EDITS = {"editMPackNum", "editMSOC", "editSPackNum", "editSSofVer"}


def font_size(px):
    return style('font: %dpx "黑体";' % px)


def label(name, caption):
    return widget("QLabel", name, [FONT, text(caption)])


def edit(name):
    props = [min_size(50 if name in WIDE_EDITS else 0, 25), FONT, style(EDIT_STYLE)]
    return widget("QLineEdit", name, props)


# Data grids: one row of (caption label, caption, edit, unit label, unit) per side;
# None for an empty side, an empty unit label name for no unit.
CELL_ROWS = 8

MASTER_CELLS = [
    ["label_4", "label_5", "label_6", "label_7", "label_11", "label_8", "label_9", "label_10"],
    ["label_22", "label_23", "label_24", "label_25", "label_28", "label_27", "label_29", "label_26"],
    ["label_15", "label_12", "label_13", "label_14", "label_17", "label_19", "label_16", "label_18"],
    ["label_35", "label_31", "label_37", "label_36", "label_34", "label_33", "label_30", "label_32"],
]

SLAVE_CELLS = [
    ["label_124", "label_117", "label_121", "label_123", "label_108", "label_107", "label_112", "label_118"],
    ["label_125", "label_113", "label_129", "label_126", "label_136", "label_120", "label_111", "label_114"],
    ["label_134", "label_132", "label_115", "label_130", "label_131", "label_116", "label_135", "label_127"],
    ["label_119", "label_128", "label_109", "label_133", "label_110", "label_122", "label_106", "label_137"],
]


def cell_rows(names, prefix):
    left_caption, left_unit, right_caption, right_unit = names
    rows = []
    for i in range(CELL_ROWS):
        rows.append([(left_caption[i], "Cell%d" % (i + 1), "%s%d" % (prefix, i + 1), left_unit[i], "mV"),
                     (right_caption[i], "Cell%d" % (i + 9), "%s%d" % (prefix, i + 9), right_unit[i], "mV")])
    return rows


MASTER_ROWS = (
    [[("label", "电池串数", "editMPackNum", "", ""), ("label_2", "SOC", "editMSOC", "label_49", "%")],
     [("label_3", "并机数量", "editMPollNum", "", ""), ("label_44", "SOH", "editMSOH", "label_50", "%")]]
    + cell_rows(MASTER_CELLS, "eidtMCell")
    + [[("label_20", "CellMax", "eidtMCellMax", "label_38", "mV"),
        ("label_21", "CellMin", "eidtMCellMin", "label_39", "mV")],
       [("label_41", "总压", "editMPackVol", "label_40", "V"),
        ("label_43", "总电流", "editMPackCur", "label_42", "A")],
       [("label_47", "最高温度", "editMTempMax", "label_45", "℃"),
        ("label_48", "最低温度", "editMTempMin", "label_46", "℃")],
       [("label_165", "循环次数", "editMCycNum", "label_51", "次"), None]])

SLAVE_ROWS = (
    [[("label_53", "电池串数", "editSPackNum", "", ""), ("label_164", "软件版本号", "editSSofVer", "", "")]]
    + cell_rows(SLAVE_CELLS, "eidtSCell")
    + [[("label_141", "CellMax", "eidtSCellMax", "label_139", "mV"),
        ("label_140", "CellMin", "eidtSCellMin", "label_138", "mV")],
       [("label_145", "总压", "editSPackVol", "label_144", "V"),
        ("label_143", "总电流", "editSPackCur", "label_142", "A")],
       [("label_147", "最高温度", "editSTempMax", "label_148", "℃"),
        ("label_149", "最低温度", "editSTempMin", "label_146", "℃")],
       [("label_152", "SOC", "editSSOC", "label_151", "%"), ("label_153", "SOH", "editSSOH", "label_150", "%")],
       [("label_160", "总容量", "editSCapAll", "label_159", "Ah"),
        ("label_157", "剩余容量", "editSCapRm", "label_158", "Ah")],
       [("label_162", "循环次数", "editSCycNum", "label_161", "次"), None]])


def data_grid(container, grid_name, rows, tail=()):
    items = []
    for r, sides in enumerate(rows):
        for side, entry in enumerate(sides):
            if entry is None:
                continue
            caption_name, caption, edit_name, unit_name, unit = entry
            column = 4 * side
            items.append((label(caption_name, caption), (r, column)))
            items.append((edit(edit_name), (r, column + 1)))
            if unit_name:
                items.append((label(unit_name, unit), (r, column + 2)))
    items.append((spacer("h", 20, 20, "Fixed"), (2, 3)))
    items.extend(tail)
    grid = layout("QGridLayout", grid_name, items)
    prop(grid, "verticalSpacing", Num(3))
    return widget("QWidget", container, [font_size(14)], layout=grid)


# Badge groups: group box, title, group grid, scroll area, its content, content grid,
# badge container, text browser.
BADGE_GROUPS = {
    "groupBox_8": ("从机在线", "gridLayout_6", "scrollArea_2", "scrollAreaWidgetContents_2",
                   "gridLayout_16", "widget_link", "editMComStatus"),
    "groupBox_10": ("保护状态", "gridLayout_12", "scrollArea_3", "scrollAreaWidgetContents_3",
                    "gridLayout_17", "widget_pro", "editMProStatus"),
    "groupBox_2": ("电压保护状态", "gridLayout_3", "scrollArea_4", "scrollAreaWidgetContents_4",
                   "gridLayout_18", "widget_volPro", "editSVolStatus"),
    "groupBox_3": ("温度保护状态", "gridLayout_4", "scrollArea_5", "scrollAreaWidgetContents_5",
                   "gridLayout_19", "widget_tempPro", "editSTempStatus"),
    "groupBox_9": ("FET状态", "gridLayout_14", "scrollArea_6", "scrollAreaWidgetContents_6",
                   "gridLayout_20", "widget_fet", "editSFETStatus"),
    "groupBox_4": ("告警状态", "gridLayout_5", "scrollArea_7", "scrollAreaWidgetContents_7",
                   "gridLayout_21", "widget_ala", "editSAlarmStatus"),
}


def badge_group(name):
    caption, grid, scroll, contents, contents_grid, container, browser = BADGE_GROUPS[name]
    content = widget("QWidget", contents, [("geometry", Rect(0, 0, 200, 60)),
                                           ("focusPolicy", Enum("Qt::TabFocus"))],
                     layout=layout("QGridLayout", contents_grid, [(widget("QWidget", container), (0, 0))],
                                   spacing=0, margins=0))
    area = widget("QScrollArea", scroll, [("frameShape", Enum("QFrame::NoFrame")),
                                          ("widgetResizable", Bool(True))], children=[content])
    return widget("QGroupBox", name, [FONT, style(BADGE_STYLE), title(caption)],
                  layout=layout("QGridLayout", grid, [
                      (area, (0, 0)),
                      (widget("QTextBrowser", browser, [min_size(100, 0)]), (1, 0)),
                  ]))


def badge_column(name, groups):
    return layout("QVBoxLayout", name, [(badge_group(g), None) for g in groups])


def panel(name, caption, grid_name, content, props=(FONT,)):
    return widget("QGroupBox", name, list(props) + [style(PANEL_STYLE), title(caption)],
                  layout=layout("QGridLayout", grid_name, content))


def master_panel():
    grid = data_grid("widget", "gridLayout", MASTER_ROWS)
    return panel("groupBox", "主机信息", "gridLayout_9", [
        (grid, (0, 0)),
        (badge_column("verticalLayout_3", ["groupBox_8", "groupBox_10"]), (0, 1)),
    ])


# The read controls of the two sides stand above the scrolled panels, so they
# stay in reach however narrow the window and wherever the panels are scrolled.
def master_actions():
    return widget("QWidget", "widget_4", layout=layout("QGridLayout", "gridLayout_13", [
        (widget("QPushButton", "btnReadMaster", [min_size(100, 50), text("读取主机信息")]), (0, 0)),
        (spacer("h", 40, 20, "Expanding"), (0, 1)),
    ]))


def radio(name, caption):
    return widget("QRadioButton", name, [text(caption), ("autoExclusive", Bool(False))])


def source_caption(name, caption):
    return widget("QLabel", name, [max_size(QWIDGETSIZE_MAX, 30), FONT, text(caption),
                                   ("alignment", Set("Qt::AlignRight|Qt::AlignTrailing|Qt::AlignVCenter"))])


def source_value(name):
    return widget("QLabel", name, [min_size(70, 0), max_size(QWIDGETSIZE_MAX, 30), text("")])


def slave_panel():
    bar_code = [
        (label("label_163", "从机序列号"), (15, 0)),
        (edit("editSBarCode"), (15, 1, 1, 5)),
    ]
    grid = data_grid("widget_2", "gridLayout_2", SLAVE_ROWS, bar_code)
    return panel("group", "从机信息", "gridLayout_10", [
        (grid, (0, 0)),
        (badge_column("verticalLayout", ["groupBox_2", "groupBox_3", "groupBox_9", "groupBox_4"]), (0, 1)),
    ])


def slave_actions():
    return widget("QWidget", "widget_3", layout=layout("QGridLayout", "gridLayout_7", [
        (widget("QPushButton", "btnReadSlave", [min_size(100, 50), text("读取从机信息")]), (0, 0, 2, 1)),
        (radio("radStartPoll", "启动轮询"), (0, 1)),
        (spacer("h", 40, 20, "Fixed"), (0, 2)),
        (source_caption("label_54", "从机数据来源："), (0, 3)),
        (source_value("labSoure"), (0, 4)),
        (radio("radContRead", "连续读取"), (1, 1)),
        (source_caption("label_57", "从机编号："), (1, 3)),
        (source_value("labSlaveNum"), (1, 4)),
        (spacer("h", 40, 20, "Expanding"), (1, 5)),
    ]))


def table_group():
    button = [min_size(0, 30)]
    controls = widget("QWidget", "widget_7", [min_size(0, 0)], layout=layout("QGridLayout", "gridLayout_15", [
        (widget("QCheckBox", "chkPoll", [text("记录并机数据")]), (0, 1)),
        (widget("QPushButton", "btnClearPoll", button + [text("清空数据")]), (0, 2)),
        (widget("QPushButton", "btnExPoll", button + [text("导出数据")]), (0, 3)),
        (spacer("h", 40, 20, "Expanding"), (0, 4)),
        (widget("QTableView", "tabPollData", [min_size(0, 500), ("alternatingRowColors", Bool(True))]),
         (1, 0, 1, 5)),
    ]))
    return panel("groupBox_5", "多组并联数据", "gridLayout_11", [(controls, (0, 0))], props=())


# Room between the two panels when they stand side by side.
PANEL_GAP = 24


def main():
    # The page moves the slave panel below the master panel where the two do
    # not fit side by side.
    contents = widget("QWidget", "scrollAreaWidgetContents", [("geometry", Rect(0, 0, 1196, 563))],
                      layout=layout("QGridLayout", "gridLayout_22", [
                          (master_panel(), (0, 0)),
                          (slave_panel(), (0, 1)),
                          (table_group(), (1, 0, 1, 2)),
                      ], hspacing=PANEL_GAP, columnstretch=[20, 21]))
    scroll = widget("QScrollArea", "scrollArea",
                    [("frameShape", Enum("QFrame::NoFrame")), ("widgetResizable", Bool(True))],
                    children=[contents])
    page = widget("QWidget", "Window_PollTest", [
        ("geometry", Rect(0, 0, 1196, 563)), FONT, ("windowTitle", Str("Form")), font_size(12)],
        layout=layout("QGridLayout", "gridLayout_8", [
            (master_actions(), (0, 0)),
            (slave_actions(), (0, 1)),
            (scroll, (1, 0, 1, 2)),
        ], spacing=0, margins=0, columnstretch=[20, 21]))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "forms", "window_polltest.ui")
    write_form(out, "Window_PollTest", page)


if __name__ == "__main__":
    main()
