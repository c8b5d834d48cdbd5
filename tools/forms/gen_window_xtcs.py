#!/usr/bin/env python3
"""Writes forms/window_xtcs.ui, the configuration page form, from the tables below.

Run from anywhere: python3 tools/forms/gen_window_xtcs.py [output path]
The generated form is committed; change the tables and run this again rather
than editing the form by hand.
"""

import os
import sys
import xml.etree.ElementTree as ET

from gen_window_basicinfo import PROTOCOL_COMBO_STYLE
from inverter_protocols import CAN_PROTOCOLS, RS485_PROTOCOLS
from uixml import (PAGE_SCROLL_MARGINS, PAGE_SCROLL_POLICY, Bool, Enum, Font, Rect, Str, QWIDGETSIZE_MAX,
                   layout, max_size, min_size, prop, spacer, style, text, title, widget, write_form)

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

PAGE_STYLE = """QWidget{
 \tfont-family:黑体;
}
QGroupBox{
\tborder: 1px solid gray;
\tborder-radius:10px;
\tfont-family:黑体;
\tfont:16px;
\tmargin-top: 6px;
    padding: 10px 0px 0px 0px;
}
QGroupBox::title {
    subcontrol-origin: margin;
    left: 10px;
    padding: 0px 5px 0px 5px;
}"""

FORM_FONT = ("font", Font("黑体"))
SET = [FORM_FONT, min_size(0, 25), max_size(50, QWIDGETSIZE_MAX), text("设置")]

# Combo items by value (the register holds the index).
BALANCE_MODES = ["充电均衡", "静态均衡"]
PACK_TYPES = ["铁锂", "三元"]
PACK_MAKERS = ["Firm1", "Firm2", "Firm3"]
RS485_RATES = ["9600", "19200", "38400", "115200", "other"]
CAN_RATES = ["500K", "100K", "125K", "250K", "other"]


def label(name, caption, min_width=None, font=True, extra=()):
    props = []
    if min_width is not None:
        props.append(min_size(min_width, 0))
    props += list(extra)
    if font:
        props.append(FORM_FONT)
    props.append(("text", Str(caption, notr=caption == "")))
    return widget("QLabel", name, props)


def edit(name, w=60, h=25):
    return widget("QLineEdit", name, [min_size(w, h), FORM_FONT])


def combo(name, items, w, h, props=()):
    e = widget("QComboBox", name, [min_size(w, h), FORM_FONT] + list(props))
    for item_text in items:
        item = ET.SubElement(e, "item")
        prop(item, "text", Str(item_text))
    return e


def button(name, props=None):
    return widget("QPushButton", name, SET if props is None else props)


def entries(rows):
    """rows: (row, column of the caption, caption, value, unit or None, button);
    an entry takes four columns."""
    items = []
    for row, col, caption, value, unit, btn in rows:
        items.append((caption, (row, col)))
        items.append((value, (row, col + 1)))
        if unit is not None:
            items.append((unit, (row, col + 2)))
        items.append((btn, (row, col + 3)))
    return items


def group(name, caption, grid, items, columnstretch=None):
    return widget("QGroupBox", name, [title(caption)],
                  layout=layout("QGridLayout", grid, items, columnstretch=columnstretch))


def balance_group():
    return group("groupBox_3", "均衡参数", "gridLayout_3", entries([
        (0, 0, label("label_91", "均衡模式"), combo("comBalanceMode", BALANCE_MODES, 75, 25), None,
         button("btnSetBalanceMode")),
        (0, 4, label("label_119", "BMS软件地址", 84), edit("editBMSSoftAdd"), label("label_104", "", 18),
         button("btnSetBMSSoftAdd")),
        (1, 0, label("label_97", "均衡开启电压", 90), edit("editVolOpenBalance"), label("label_98", "mV"),
         button("btnSetVolOpenBalance")),
        (1, 4, label("label_101", "均衡开启压差", 84), edit("editVolOpenBalanceDiff"), label("label_102", "mV", 18),
         button("btnSetVolOpenBalanceDiff")),
    ]))


def check_group(name, caption, grid, boxes, btn, btn_place):
    items = [(widget("QCheckBox", n, [text(t)]), place) for n, t, place in boxes]
    items.append((button(btn), btn_place))
    return group(name, caption, grid, items)


def capacity_mode_group():
    return check_group("box_capMode", "容量算法配置", "gridLayout_10", [
        ("chk_capStuby", "容量不学习", (0, 0)), ("chk_socCurve", "屏蔽SOC曲线", (0, 1)),
        ("chk_CMRes1", "预留1", (0, 2)), ("chk_CMRes2", "预留2", (0, 3)),
    ], "btn_capMode", (0, 4))


def function_group():
    return check_group("box_function", "功能配置", "gridLayout_7", [
        ("chk_heat", "加热功能", (0, 0)), ("chk_beep", "蜂鸣器功能", (0, 1)), ("chk_VTD", "防盗功能", (0, 2)),
        ("chk_location", "定位功能", (0, 3)), ("chk_res1", "4位SOC", (1, 0)), ("chk_res2", "扩展灯板", (1, 1)),
        ("chk_res3", "预留3", (1, 2)), ("chk_res4", "预留4", (1, 3)),
    ], "btn_function", (0, 4, 2, 1))


def soh_group():
    return group("groupBox_8", "SOH参数", "gridLayout_15", entries([
        (0, 0, label("label_103", "SOH", 84), edit("editSoh"), None, button("btnSetSoh")),
        (0, 4, label("label_85", "循环次数", 84), edit("editCycNum"), label("label_93", "次"), button("btnSetCycNum")),
        (1, 0, label("label_148", "循环系数", 84), edit("editCycFac"), label("label_147", "%"), button("btnSetCycFac")),
        (1, 4, label("label_63", "循环衰减系数"), edit("editCycFalloffFac"), label("label_64", "次/%1"),
         button("btnSetCycFalloffFac")),
    ]))


def advanced_group():
    return group("groupBox_acp", "高级配置参数", "gridLayout_11", entries([
        (0, 0, label("label_bunch", "电池串数", 84), edit("edit_bunch"), label("label_bunchUnit", "串", 6),
         button("btn_bunch")),
        (0, 4, label("label_tempNum", "温度个数", 84), edit("edit_tempNum"), label("label_tempNumUnit", "个", 30),
         button("btn_tempNum")),
        (1, 0, label("label_scVol", "短路电流"), edit("edit_scVol"), label("label_scVolUnit", "A"), button("btn_scVol")),
        (1, 4, label("label_RsNs", "采样电阻系数", 84), edit("edit_RsNs"), label("label_RsNsUnit", "mΩ"),
         button("btn_RsNs")),
        (2, 0, label("label_scDelay", "短路延时档位", 84), edit("edit_scDelay"), label("label_scDelayUnit", "uS"),
         button("btn_scDelay")),
        (2, 4, label("label_107", "BMS运行功耗"), edit("editSelfDischarge"), label("label_108", "mA"),
         button("btnSetSelfDischarge")),
    ]), columnstretch=[0, 1, 0, 0, 0, 1, 0, 0])


def old_settings_group():
    def pair(row, col, caption, value, btn):
        return [(caption, (row, col)), (value, (row, col + 1)), (button(btn), (row, col + 2))]
    items = (pair(0, 0, label("lab485Baud", "485波特率", 84, extra=[max_size(60, QWIDGETSIZE_MAX)]),
                  combo("com485Baud", RS485_RATES, 40, 25), "btnSet485Baud")
             + pair(0, 3, label("labCanBaud", "Can波特率", 84), combo("comCanBaud", CAN_RATES, 40, 25), "btnSetCanBaud")
             + pair(1, 0, label("labPackType", "电池类型"), combo("comPackType", PACK_TYPES, 40, 25), "btnSetPackType")
             + pair(1, 3, label("labPackFirm", "电池厂商"), combo("comPackFirm", PACK_MAKERS, 45, 25), "btnSetPackFirm")
             + pair(2, 0, label("label_92", "均衡模式"), combo("comBalanceMode_2", BALANCE_MODES, 75, 25),
                    "btnSetBalanceMode_2"))
    items.append((widget("QPushButton", "btn_readArg", [min_size(50, 25), style('font: 16px "黑体";'),
                                                         text("读取参数")]), (2, 3, 1, 3)))
    return group("groupBox_set", "设置", "gridLayout_13", items, columnstretch=[0, 1, 0, 0, 1, 0])


def inverter_group():
    protocol_button = [FORM_FONT, min_size(50, 35), max_size(50, QWIDGETSIZE_MAX), text("设置")]
    protocol_combo = [style(PROTOCOL_COMBO_STYLE)]
    items = [
        (label("label_153", "485协议", font=False, extra=[style('font: 15px "黑体";')]), (0, 0)),
        (spacer("h", 40, 20, "Expanding"), (0, 1)),
        (combo("com485DealConfig", RS485_PROTOCOLS, 0, 35, protocol_combo), (0, 2, 1, 2)),
        (spacer("h", 40, 20, "Expanding"), (0, 4)),
        (button("btnSet485DealConfig", protocol_button), (0, 5)),
        (label("label_138", "Can协议", extra=[style('font: 15px "黑体";')]), (0, 6)),
        (spacer("h", 40, 20, "Expanding"), (0, 7)),
        (combo("comDealConfig", CAN_PROTOCOLS, 0, 35, protocol_combo), (0, 8)),
        (spacer("h", 40, 20, "Expanding"), (0, 9)),
        (button("btnSetDealConfig", protocol_button), (0, 10)),
    ]
    requests = [
        (1, 0, label("label_OCV4_2", "充电需求电压", 90), "edit_chgNeedVol", label("label_OCV4Uint_2", "V"), "btn_chgNeedVol"),
        (1, 6, label("label_OCV4_3", "充电需求电流", 84), "edit_chgNeedCur", label("label_OCV4Uint_3", "A"), "btn_chgNeedCur"),
        (2, 0, label("label_OCV4_4", "放电需求电压"), "edit_dsgNeedVol", label("label_OCV4Uint_4", "V", 12), "btn_dsgNeedVol"),
        (2, 6, label("label_OCV4_5", "放电需求电流"), "edit_dsgNeedCur", label("label_OCV4Uint_5", "A", 18), "btn_dsgNeedCur"),
    ]
    for row, col, caption, value, unit, btn in requests:
        first = col + 3 if col == 0 else col + 2
        items += [(caption, (row, col, 1, 3 if col == 0 else 2)), (edit(value), (row, first)),
                  (unit, (row, first + 1)), (button(btn), (row, first + 2))]
    return group("groupBox", "逆变器相关参数", "gridLayout_2", items)


def capacity_group():
    return group("groupBox_7", "SOC参数(容量参数)", "gridLayout_8", entries([
        (0, 0, label("label_61", "标称容量"), edit("editCapNom"), label("label_62", "AH"), button("btnSetCapNom")),
        (0, 4, label("label_65", "满充容量"), edit("editCapFull"), label("label_66", "AH"), button("btnSetCapFull")),
        (1, 0, label("label_94", "剩余容量"), edit("editCapRm"), label("label_96", "AH"), button("btnSetCapRm")),
        (1, 4, label("label_99", "SOC"), edit("editSoc"), label("label_100", "%"), button("btnSetSoc")),
        (2, 0, label("label_113", "累计充电容量"), edit("editCapAllChg"), label("label_114", "Ah"),
         button("btnSetCapAllChg")),
        (2, 4, label("label_117", "累计放电容量"), edit("editCapAllDsg"), label("label_118", "Ah"),
         button("btnSetCapAllDsg")),
        (3, 0, label("label_111", "满充电校准电压"), edit("editVolFullAdj"), label("label_112", "V"),
         button("btnSetVolFullAdj")),
        (3, 4, label("label_115", "满充电校准电流"), edit("editCurFullAdj"), label("label_116", "mA", 30),
         button("btnSetCurFullAdj")),
    ]))


def thermal_group():
    return group("groupBox_4", "热管理参数", "gridLayout_4", entries([
        (0, 0, label("label_105", "加热开启温度", 84), edit("editTempHotOpen"), label("label_106", "℃"),
         button("btnSetTempHotOpen")),
        (0, 4, label("label_109", "加热停止温度", 84), edit("editTempHotClose"), label("label_110", "℃", 18),
         button("btnSetTempHotClose")),
    ]))


def serial_group():
    items = []
    texts = [("label_135", "BMS SN码", "editBmsBarCode", "btnSetBmsBarCode"),
             ("label_141", "PACK SN码", "editSNCode", "btnSetSNCode"),
             ("label_146", "BarCode码", "editFactoryCode", "btnSetFactoryCode")]
    for row, (caption, caption_text, value, btn) in enumerate(texts):
        items += [(label(caption, caption_text), (row, 0)), (edit(value, 0), (row, 1, 1, 5)),
                  (button(btn), (row, 7))]
    dates = [(3, label("label_136", "BMS出厂日期"), "editBms", ("label_137", "label_139", "label_140"), 18, "btnSetBmsData"),
             (4, label("label_160", "Pack出厂日期", 90), "editPack", ("label_157", "label_158", "label_159"), None,
              "btnSetPackData")]
    for row, caption, stem, units, day_width, btn in dates:
        items.append((caption, (row, 0)))
        for n, (part, unit_text) in enumerate((("Year", "年"), ("Month", "月"), ("Day", "日"))):
            width = day_width if part == "Day" else None
            items += [(edit(stem + part, 70), (row, 1 + 2 * n)), (label(units[n], unit_text, width), (row, 2 + 2 * n))]
        items.append((button(btn), (row, 7)))
    return group("groupBox_6", "PACK序列号", "gridLayout_6", items)


def sleep_group():
    return group("groupBox_5", "待机休眠参数", "gridLayout_5", entries([
        (0, 0, label("label_151", "待机休眠电压", 90), edit("editSleepVol"), label("label_152", "mV"),
         button("btnSetSleepVol")),
        (0, 4, label("label_150", "待机休眠延时", 84), edit("editSleepDelay"), label("label_149", "min"),
         button("btnSetSleepDelay")),
        (1, 0, label("label_154", "待机休眠电流"), edit("editSleepCur"), label("label_155", "A"), button("btnSetSleepCur")),
        (1, 4, label("label_156", "静态休眠延时", 84), edit("editStaticSleepDelay"), label("label_161", "min"),
         button("btnSetStaticSleepDelay")),
    ]))


def ocv_group():
    rows = []
    for n in range(1, 5):
        first = n == 1
        rows.append((n - 1, 0, label("label_OCV%d" % n, "OCV校准电压%d" % n, 90 if first else None),
                     edit("editOCVadjVol%d" % n), label("label_OCV%dUint" % n, "mV"), button("btnSetOCVadjVol%d" % n)))
        rows.append((n - 1, 4, label("label_SOC%d" % n, "OCV校准SOC%d" % n, 84 if first else None),
                     edit("editOCVadjSoc%d" % n), label("label_SOC%dUint" % n, "%", 18 if first else None),
                     button("btnSetOCVadjSoc%d" % n)))
    return group("groupBox_OCV", "OCV参数", "gridLayout", entries(rows))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "forms", "window_xtcs.ui")
    page_items = [
        (balance_group(), (2, 0)),
        (capacity_mode_group(), (1, 1)),
        (soh_group(), (2, 1)),
        (spacer("v", 20, 57, "Expanding"), (10, 1, 2, 1)),
        (advanced_group(), (7, 1)),
        (function_group(), (0, 1)),
        (old_settings_group(), (9, 1)),
        (inverter_group(), (0, 0, 2, 1)),
        (capacity_group(), (3, 1)),
        (thermal_group(), (5, 1)),
        (serial_group(), (3, 0)),
        (sleep_group(), (5, 0)),
        (ocv_group(), (7, 0)),
        (spacer("v", 20, 57, "Expanding"), (9, 0, 3, 1)),
    ]
    contents = widget("QWidget", "scrollAreaWidgetContents", [("geometry", Rect(0, 0, 1174, 901))],
                      layout=layout("QGridLayout", "gridLayout_12", page_items))
    # No frame: the scroll bar is the page's right edge.
    scroll = widget("QScrollArea", "scrollArea",
                    [PAGE_SCROLL_POLICY, ("frameShape", Enum("QFrame::NoFrame")), ("widgetResizable", Bool(True))],
                    children=[contents])
    page = widget("QWidget", "Window_XTCS",
                  [("geometry", Rect(0, 0, 1194, 921)), ("windowTitle", Str("Form")), style(PAGE_STYLE)],
                  layout=layout("QGridLayout", "gridLayout_9", [(scroll, (0, 0))], margins=PAGE_SCROLL_MARGINS))
    write_form(out, "Window_XTCS", page)


if __name__ == "__main__":
    main()
