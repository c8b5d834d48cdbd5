#!/usr/bin/env python3
"""Writes forms/window_basicinfo.ui, the real-time page form, from the tables below.

Run from anywhere: python3 tools/forms/gen_window_basicinfo.py
The generated form is committed; change the tables and run this again rather
than editing the form by hand.
"""

import os
import re
import xml.etree.ElementTree as ET

from inverter_protocols import CAN_PROTOCOLS, RS485_PROTOCOLS
from uixml import (CENTRED, GROUP_STYLE, Bool, Enum, Font, Num, Rect, Set, Str, QWIDGETSIZE_MAX,
                   fixed_width, font_size, layout, max_size, min_size, prop, spacer, style, text, title,
                   widget, write_form)

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

HEADER_STYLE = """QHeaderView::section{
background-color: rgb(238, 241, 248);
font: 15px 黑体;
color: rgb(100, 100, 100);
border: 1px solid white;
height: 40px;
}"""

PROTOCOL_COMBO_STYLE = """QComboBox{
border: 1px solid gray;
border-radius: 5px;
padding: 1px 15px 1px 3px;
color: rgb(255, 255, 255);
font: 15px 黑体;
background: rgb(0, 85, 255);
}
QComboBox QAbstractItemView{
outline: 0px solid gray;
border: 1px solid lightgray;
color: rgb(255, 255, 255);
background-color: rgb(0, 0, 127);
selection-background-color: rgb(85, 85, 255);
}
QComboBox::down-arrow{
}"""


SUNKEN = [("frameShape", Enum("QFrame::WinPanel")), ("frameShadow", Enum("QFrame::Sunken"))]

# Label kinds of the form: their size limits, frame and alignment.
KINDS = {
    "value": [min_size(100, 0)] + SUNKEN + [CENTRED],
    "caption": [max_size(150, 40)],
    "unit": [fixed_width(25)],
    "sum_value": [min_size(30, 0)] + SUNKEN + [CENTRED],
    "sum_number": [fixed_width(30)] + SUNKEN + [CENTRED],
    "vol_caption": [min_size(0, 25), max_size(150, QWIDGETSIZE_MAX),
                    ("alignment", Set("Qt::AlignLeft|Qt::AlignVCenter"))],
    "temp_caption": [min_size(0, 25), max_size(150, QWIDGETSIZE_MAX)],
    "separator": [fixed_width(10, 25), CENTRED],
    "sum_unit": [fixed_width(20, 25), CENTRED],
}


def label(name, kind, caption=""):
    return widget("QLabel", name, KINDS[kind] + [text(caption)])


# Summaries: one row of (objectName, kind, text, column, column span) each.
VOLTAGE_SUMMARY = [
    [("label_11", "vol_caption", "最高单体电压：", 0, 1), ("labVolMaxNum", "sum_number", "", 1, 1),
     ("label_19", "separator", "-", 2, 1), ("labVolMax", "sum_value", "", 3, 1),
     ("label_18", "sum_unit", "mV", 4, 1),
     ("label_16", "vol_caption", "最低单体电压：", 6, 1), ("labVolMinNum", "sum_number", "", 7, 1),
     ("label_20", "separator", "-", 8, 1), ("labVolMin", "sum_value", "", 9, 1),
     ("label_21", "sum_unit", "mV", 10, 1)],
    [("label", "vol_caption", "最大压差：", 0, 1), ("labVolDiff", "sum_value", "", 1, 3),
     ("label_22", "sum_unit", "mV", 4, 1),
     ("label_17", "vol_caption", "平均电压：", 6, 1), ("labVolAve", "sum_value", "", 7, 3),
     ("label_23", "sum_unit", "mV", 10, 1)],
]

TEMPERATURE_SUMMARY = [
    [("label_24", "temp_caption", "环境温度：", 0, 1), ("labTempAir", "sum_value", "", 1, 3),
     ("label_42", "sum_unit", "℃", 4, 1),
     ("label_33", "temp_caption", "MOS温度：", 6, 1), ("labTempMos", "sum_value", "", 7, 3),
     ("label_43", "sum_unit", "℃", 10, 1)],
    [("label_34", "temp_caption", "最高温度：", 0, 1), ("labTempMaxNum", "sum_number", "", 1, 1),
     ("label_25", "separator", "-", 2, 1), ("labTempMax", "sum_value", "", 3, 1),
     ("label_39", "sum_unit", "℃", 4, 1),
     ("label_38", "temp_caption", "最低温度：", 6, 1), ("labTempMinNum", "sum_number", "", 7, 1),
     ("label_40", "separator", "-", 8, 1), ("labTempMin", "sum_value", "", 9, 1),
     ("label_41", "sum_unit", "℃", 10, 1)],
]

# Value areas: (caption label, caption, value label, unit label, unit) per row.
PACK_INFO = [
    ("label_7", "总电压：", "labPackVol", "label_8", "V"),
    ("label_12", "总电流：", "labPackCur", "label_10", "A"),
    ("label_14", "循环次数：", "labCyc", "label_13", "次"),
    ("label_6", "剩余容量：", "labRmCap", "label_15", "Ah"),
    ("label_4", "满充容量：", "labFullCap", "label_5", "Ah"),
    ("label_27", "标称容量：", "labNomCap", "label_26", "Ah"),
]

SOP_STATE = [
    ("label_28", "最大充电电压：", "labMaxChgVol", "label_29", "V"),
    ("label_31", "最大充电电流：", "labMaxChgCur", "label_30", "A"),
    ("label_36", "最低放电电压：", "labMaxDsgVol", "label_35", "V"),
    ("label_37", "最大放电电流：", "labMaxDsgCur", "label_32", "A"),
]



def text_table(name):
    """The entries of the list sl_<name> in core/text_tables.cpp: the
    indicators carry the names the recording file and the tables use."""
    with open(os.path.join(ROOT, "core", "text_tables.cpp"), encoding="utf-8") as f:
        source = f.read()
    body = re.search(r"const QStringList sl_%s = \{(.*?)\};" % name, source, re.S).group(1)
    return re.findall(r'"([^"]*)"', body)


PACK_STATES = text_table("packStateList")
MOS_BITS = text_table("mosBitList")
SIGNAL_BITS = text_table("signalBitList")

# State indicators: (objectName, text, row, column); rows 1 and 2 stay empty.
# The indicator of switch bit 7 names the module, not the switch.
INDICATORS = [
    ("rad_DJ", PACK_STATES[0], 0, 0), ("rad_CD", PACK_STATES[1], 0, 1), ("rad_FD", PACK_STATES[2], 0, 2),
    ("rad_FDMOS", MOS_BITS[0], 3, 0), ("rad_CDMOS", MOS_BITS[1], 3, 1), ("rad_YCMOS", MOS_BITS[2], 3, 2),
    ("rad_JRMOS", MOS_BITS[3], 4, 0), ("rad_FSMOS", MOS_BITS[4], 4, 1), ("rad_GJD1", MOS_BITS[5], 4, 2),
    ("rad_GJD2", MOS_BITS[6], 5, 0), ("rad_XLMK", "限流模块", 5, 1),
    ("rad_CDXH", SIGNAL_BITS[0], 6, 0), ("rad_FZZX", SIGNAL_BITS[1], 6, 1), ("rad_AJXH", SIGNAL_BITS[2], 6, 2),
]


def group(name, caption, layout_, props=()):
    return widget("QGroupBox", name, list(props) + [style(GROUP_STYLE), title(caption)], layout=layout_)


def summary(widget_name, layout_name, rows, columnstretch, px):
    items = []
    for row, cells in enumerate(rows):
        for name, kind, caption, column, span in cells:
            items.append((label(name, kind, caption), (row, column, 1, span)))
    items.append((spacer("h", 20, 20, "Fixed"), (0, 5)))
    return widget("QWidget", widget_name, [font_size(px)],
                  layout=layout("QGridLayout", layout_name, items, margins=0,
                                columnstretch=columnstretch))


def line(name):
    return widget("QFrame", name, [("frameShape", Enum("QFrame::HLine")),
                                   ("frameShadow", Enum("QFrame::Sunken"))])


def cell_table(name, height, extra_props, attrs):
    props = [min_size(0, height), max_size(QWIDGETSIZE_MAX, height), style(HEADER_STYLE),
             ("frameShape", Enum("QFrame::WinPanel"))] + extra_props + \
            [("alternatingRowColors", Bool(True))]
    return widget("QTableWidget", name, props, attrs=attrs)


def left_column():
    tab_vol = cell_table("tabVol", 290, [("dragEnabled", Bool(False))], [
        ("horizontalHeaderMinimumSectionSize", Num(21)),
        ("verticalHeaderVisible", Bool(False)),
        ("verticalHeaderMinimumSectionSize", Num(21)),
        ("verticalHeaderDefaultSectionSize", Num(30)),
        ("verticalHeaderHighlightSections", Bool(True)),
        ("verticalHeaderShowSortIndicator", Bool(False), False),
        ("verticalHeaderStretchLastSection", Bool(False)),
    ])
    tab_temp = cell_table("tabTemp", 110, [], [
        ("verticalHeaderVisible", Bool(False)),
        ("verticalHeaderCascadingSectionResizes", Bool(False)),
    ])
    voltages = group("groupBox", "单体电压", layout("QGridLayout", "gridLayout_17", [
        (summary("widget_2", "gridLayout", VOLTAGE_SUMMARY, [0, 1, 0, 0, 1], 14), (0, 0)),
        (line("line"), (1, 0)),
        (tab_vol, (2, 0)),
    ], margins={"top": 18}))
    temperatures = group("groupBox_3", "温度信息", layout("QGridLayout", "gridLayout_23", [
        (summary("widget_10", "gridLayout_4", TEMPERATURE_SUMMARY, None, 14), (0, 0)),
        (line("line_5"), (1, 0)),
        (tab_temp, (2, 0)),
    ], margins={"top": 18}))
    return widget("QWidget", "widget_3", layout=layout(
        "QGridLayout", "gridLayout_10", [(voltages, (0, 0)), (temperatures, (1, 0))],
        margins={"left": 0, "right": 0}, rowstretch=[20, 11]))


def value_area(widget_name, layout_name, rows):
    items = []
    for row, (caption_name, caption, value_name, unit_name, unit) in enumerate(rows):
        items.append((label(caption_name, "caption", caption), (row, 0)))
        items.append((label(value_name, "value"), (row, 1)))
        items.append((label(unit_name, "unit", unit), (row, 2)))
    return widget("QWidget", widget_name, [font_size(16)],
                  layout=layout("QGridLayout", layout_name, items))


def gauge(layout_name, cls, gauge_name, caption_name, caption):
    return layout("QVBoxLayout", layout_name, [
        (widget(cls, gauge_name, [min_size(130, 130)]), None),
        (widget("QLabel", caption_name, [max_size(QWIDGETSIZE_MAX, 50), font_size(20),
                                         text(caption), CENTRED]), None),
    ])


def middle_column():
    gauges = widget("QWidget", "widget_9", layout=layout("QGridLayout", "gridLayout_3", [
        (spacer("h", 23, 20, "Expanding"), (0, 0)),
        (gauge("verticalLayout", "ProgressPercent", "planSoc", "label_2", "SOC"), (0, 1)),
        (spacer("h", 23, 20, "Expanding"), (0, 2)),
        (gauge("verticalLayout_2", "ProgressRing", "planSoh", "label_9", "SOH"), (0, 3)),
        (spacer("h", 23, 20, "Expanding"), (0, 4)),
    ]))
    sides = {"left": 36, "right": 36}
    pack = group("groupBox_2", "电池信息", layout("QGridLayout", "gridLayout_9", [
        (value_area("widget", "gridLayout_2", PACK_INFO), (0, 0))], margins=sides))
    sop = group("groupBox_5", "SOP状态", layout("QGridLayout", "gridLayout_18", [
        (value_area("widget_7", "gridLayout_19", SOP_STATE), (0, 0))], margins=sides))
    return widget("QWidget", "widget_4", layout=layout(
        "QGridLayout", "gridLayout_22", [(gauges, (0, 0)), (pack, (1, 0)), (sop, (2, 0))],
        rowstretch=[0, 100, 75]))


def badge_area(group_name, caption, layout_name, scroll, contents, contents_layout, area, browser):
    scroll_area = widget("QScrollArea", scroll,
                         [("frameShape", Enum("QFrame::NoFrame")), ("widgetResizable", Bool(True))],
                         children=[widget("QWidget", contents, [("geometry", Rect(0, 0, 300, 80))],
                                          layout=layout("QGridLayout", contents_layout,
                                                        [(widget("QWidget", area), (0, 0))],
                                                        spacing=0, margins=0))])
    return group(group_name, caption, layout("QGridLayout", layout_name, [
        (scroll_area, (0, 0)),
        (widget("QTextBrowser", browser), (1, 0)),
    ], margins={"top": 12, "bottom": 3}))


def protocol_combo(name, items):
    combo = widget("QComboBox", name, [min_size(0, 30), style(PROTOCOL_COMBO_STYLE)])
    for item_text in items:
        item = ET.SubElement(combo, "item")
        prop(item, "text", Str(item_text))
    return combo


def protocol_box():
    caption = [min_size(90, 0), max_size(150, QWIDGETSIZE_MAX), font_size(15)]
    set_button = [min_size(50, 30), max_size(50, QWIDGETSIZE_MAX), text("设置")]
    read_row = widget("QWidget", "widget_8", layout=layout("QGridLayout", "gridLayout_20", [
        (spacer("h", 130, 20, "Expanding"), (0, 0)),
        (widget("QPushButton", "btnGetDealCfg", [min_size(110, 35), max_size(150, QWIDGETSIZE_MAX),
                                                 text("读取协议配置"), ("default", Bool(False)),
                                                 ("flat", Bool(False))]), (0, 1)),
    ], hspacing=6, margins=0))
    return group("groupBox_pro_2", "协议配置", layout("QGridLayout", "gridLayout_21", [
        (widget("QLabel", "label_153", caption + [text("485协议配置")]), (0, 0)),
        (protocol_combo("com485DealConfig", RS485_PROTOCOLS), (0, 1)),
        (widget("QPushButton", "btnSet485DealConfig", set_button), (0, 2)),
        (widget("QLabel", "label_138", caption + [text("Can协议配置")]), (1, 0)),
        (protocol_combo("comDealConfig", CAN_PROTOCOLS), (1, 1)),
        (widget("QPushButton", "btnSetDealConfig", set_button), (1, 2)),
        (read_row, (2, 0, 1, 3)),
    ], rowstretch=[1, 1, 1]), props=[max_size(QWIDGETSIZE_MAX, 140)])


def right_column():
    indicators = [(widget("QRadioButton", name, [text(caption), ("autoExclusive", Bool(False))]),
                   (row, column)) for name, caption, row, column in INDICATORS]
    state = group("groupBox_4", "系统状态",
                  layout("QGridLayout", "gridLayout_5", indicators, margins={"top": 12}),
                  props=[min_size(0, 140)])
    alarms = badge_area("groupBox_ala", "告警状态", "gridLayout_7", "scrollArea_2",
                        "scrollAreaWidgetContents_2", "gridLayout_14", "widget_ala", "textAlarm")
    protections = badge_area("groupBox_pro", "保护状态", "gridLayout_8", "scrollArea_3",
                             "scrollAreaWidgetContents_3", "gridLayout_15", "widget_pro", "textProtect")
    return widget("QWidget", "widget_5", layout=layout("QGridLayout", "gridLayout_6", [
        (state, (0, 0)), (alarms, (1, 0)), (protections, (3, 0)), (protocol_box(), (4, 0)),
    ], margins={"left": 0, "right": 0}))


def real_data_area():
    button = [min_size(0, 30)]
    controls = widget("QWidget", "widget_6", layout=layout("QGridLayout", "gridLayout_13", [
        (widget("QCheckBox", "chkReal", [text("记录实时数据")]), (0, 1)),
        (widget("QPushButton", "btnClearReal", button + [text("清空数据")]), (0, 2)),
        (widget("QPushButton", "btnExData", button + [text("导出数据")]), (0, 3)),
        (spacer("h", 40, 20, "Expanding"), (0, 5)),
        (widget("QTableView", "tabRealData", [min_size(0, 500), ("alternatingRowColors", Bool(True))]),
         (1, 0, 1, 6)),
    ]))
    return group("groupBox_7", "实时数据", layout("QGridLayout", "gridLayout_12", [(controls, (0, 0))]))


def main():
    contents = widget("QWidget", "scrollAreaWidgetContents", [("geometry", Rect(0, 0, 1033, 761))],
                      layout=layout("QGridLayout", "gridLayout_11", [
                          (left_column(), (0, 0)),
                          (middle_column(), (0, 1)),
                          (right_column(), (0, 2)),
                          (real_data_area(), (1, 0, 1, 3)),
                      ], columnstretch=[5, 3, 3]))
    scroll = widget("QScrollArea", "scrollArea",
                    [("frameShape", Enum("QFrame::NoFrame")), ("widgetResizable", Bool(True))],
                    children=[contents])
    page = widget("QWidget", "Window_BasicInfo", [
        ("geometry", Rect(0, 0, 1033, 761)), min_size(0, 0), ("font", Font("黑体")),
        ("windowTitle", Str("Form")), font_size(13)],
        layout=layout("QGridLayout", "gridLayout_16", [(scroll, (0, 0))], spacing=0, margins=0))
    write_form(os.path.join(ROOT, "forms", "window_basicinfo.ui"), "Window_BasicInfo", page,
               custom_widgets=[("ProgressPercent", "QWidget", "widgets/progresspercent.h"),
                               ("ProgressRing", "QWidget", "widgets/progressring.h")])


if __name__ == "__main__":
    main()
