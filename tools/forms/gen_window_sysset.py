#!/usr/bin/env python3
"""Writes forms/window_sysset.ui, the module settings page, from the tables
below: the gyroscope and Bluetooth groups in the right column, the WiFi and
network groups in the left one.

Run from anywhere: python3 tools/forms/gen_window_sysset.py [output.ui]
The generated form is committed; change the tables and run this again rather
than editing the form by hand.
"""

import os
import sys

from uixml import (CENTRED, GROUP_STYLE, Font, QWIDGETSIZE_MAX, Rect, Set, Str, layout, max_size, min_size,
                   spacer, style, text, title, widget, write_form)

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

FONT = ("font", Font("黑体"))
EDIT_STYLE = style("border: 1px solid rgb(180, 180, 180);border-radius:5px;")
# The gyroscope, Bluetooth and WiFi groups set 14 px on everything inside;
# the network group carries the form font instead.
SMALL_GROUP_STYLE = GROUP_STYLE + '\nQWidget{\nfont: 14px "黑体";\n}'


def edit(name, extra=(), centred=True):
    props = [min_size(0, 25), EDIT_STYLE] + list(extra)
    if centred:
        props.append(CENTRED)
    return widget("QLineEdit", name, props)


def label(name, caption, extra=()):
    return widget("QLabel", name, list(extra) + [text(caption)])


def button(name, caption, width, font=True):
    return widget("QPushButton", name, [min_size(width, 30)] + ([FONT] if font else []) + [text(caption)])


def box(name, items):
    return layout("QHBoxLayout", name, [(item, None) for item in items])


def group(name, caption, grid, small=True):
    props = [style(SMALL_GROUP_STYLE if small else GROUP_STYLE), title(caption)]
    if not small:
        props.insert(0, FONT)
    return widget("QGroupBox", name, props, layout=grid)


# ---- right column ------------------------------------------------------------

def gyro_group():
    rows = [
        box("horizontalLayout_11", [
            label("label_32", "倾斜角：", [min_size(98, 0)]),
            edit("edit_degree", centred=False),
            label("label_33", "度"),
            label("label_224", "X轴：", [FONT]), edit("edit_gyro_x", [max_size(100, QWIDGETSIZE_MAX)]),
            label("label_231", "Y轴：", [FONT]), edit("edit_gyro_y", [max_size(100, QWIDGETSIZE_MAX)]),
            label("label_232", "Z轴：", [FONT]), edit("edit_gyro_z", [max_size(100, QWIDGETSIZE_MAX)]),
        ]),
        box("horizontalLayout_4", [
            widget("QCheckBox", "chk_WLFD", [text("物理防盗")]),
            widget("QCheckBox", "chk_TXFD", [text("通信防盗")]),
        ]),
        box("horizontalLayout_5", [
            label("label_220", "物理防盗延时：", [FONT]),
            edit("edit_WLFD_delay", [min_size(82, 25)]),
            label("label_222", "s", [FONT]),
            label("label_221", "通信防盗延时：", [FONT]),
            edit("edit_TXFD_delay", [min_size(40, 25)]),
            label("label_223", "min", [FONT]),
        ]),
        box("horizontalLayout_6", [
            label("label_219", "解锁密码：", [min_size(98, 0), FONT]),
            edit("edit_gyroPassword", [min_size(40, 25)]),
            button("btn_unlock", "解锁", 93, font=False),
            spacer("h", 40, 20, "Expanding"),
        ]),
        box("horizontalLayout_12", [
            spacer("h", 40, 20, "Expanding"),
            button("btn_readGyro", "读取", 93),
            button("btn_setGyro", "设置", 93),
        ]),
    ]
    grid = layout("QGridLayout", "gridLayout_3", [(row, (i, 0)) for i, row in enumerate(rows)])
    return group("groupBox", "陀螺仪模块", grid)


def bluetooth_group():
    grid = layout("QGridLayout", "gridLayout_2", [
        (edit("edit_bluetooth", [min_size(40, 25)], centred=False), (0, 1)),
        (label("label_34", "蓝牙名称：", [min_size(98, 0)]), (0, 0)),
        (button("btn_setBlueTh", "设置", 93), (0, 4)),
        (button("btn_readBlueTh", "读取", 93), (0, 3)),
        (spacer("h", 40, 20, "Expanding"), (0, 2)),
    ])
    return group("groupBox_3", "蓝牙模块", grid)


# ---- left column -------------------------------------------------------------

def separator(name):
    return label(name, ":")


def byte_row(layout_name, stem, count, separators):
    """count edits named stem1..stemN with the separator labels between them."""
    items = []
    for i in range(count):
        if i:
            items.append(separator(separators[i - 1]))
        items.append(edit("%s%d" % (stem, i + 1)))
    return box(layout_name, items)


def grid_row(row, stem, count, separators):
    """Edits in the odd columns of a grid row, separators in the even ones."""
    items = []
    for i in range(count):
        items.append((edit("%s%d" % (stem, i + 1)), (row, 2 * i + 1)))
        if i < count - 1:
            items.append((separator(separators[i]), (row, 2 * i + 2)))
    return items


def caption(name, t):
    return label(name, t, [FONT])


def buttons_row(name, read, set_):
    return box(name, [spacer("h", 40, 20, "Expanding"), button(read, "读取", 90), button(set_, "设置", 90)])


def wifi_group():
    items = [
        (caption("label_210", "WIFI："), (0, 0)),
        (byte_row("horizontalLayout_8", "edit_wifi", 6, ["label_9", "label_10", "label_11", "label_12", "label_13"]),
         (0, 1, 1, 7)),
        (caption("label_211", "MAC地址："), (1, 0)),
        (byte_row("horizontalLayout_7", "edit_mac", 6, ["label_4", "label_5", "label_6", "label_7", "label_8"]),
         (1, 1, 1, 7)),
        (caption("label_213", "服务器地址："), (2, 0)),
    ]
    items += grid_row(2, "edit_server", 4, ["label_19", "label_20", "label_21"])
    items.append((caption("label_214", "服务器端口："), (3, 0)))
    items += grid_row(3, "edit_serverPort", 2, ["label_22"])
    items.append((buttons_row("horizontalLayout_2", "btn_readWifi", "btn_setWifi"), (4, 0, 1, 8)))
    return group("groupBox_2", "WIFI模块配置", layout("QGridLayout", "gridLayout_5", items))


NETWORK_ROWS = [
    ("label_215", "IP地址：", "edit_ip", ["label_23", "label_24", "label_25"]),
    ("label_216", "子网掩码：", "edit_subMask", ["label_26", "label_27", "label_28"]),
    ("label_217", "默认网关：", "edit_serverName", ["label_29", "label_30", "label_31"]),
    ("label_218", "Trap地址：", "edit_snmp", ["label", "label_2", "label_3"]),
]


def network_group():
    items = []
    for row, (name, t, stem, separators) in enumerate(NETWORK_ROWS):
        items.append((caption(name, t), (row, 0)))
        items += grid_row(row, stem, 4, separators)
    items.append((caption("label_212", "MAC地址："), (4, 0)))
    items.append((byte_row("horizontalLayout_9", "edit_netMac", 6,
                           ["label_14", "label_15", "label_16", "label_17", "label_18"]), (4, 1, 1, 7)))
    items.append((buttons_row("horizontalLayout", "btn_readModule", "btn_setModule"), (5, 0, 1, 8)))
    return group("groupBox_11", "模块参数", layout("QGridLayout", "gridLayout", items), small=False)


def column(name, grid_name, groups, props=()):
    items = [(g, (i, 0)) for i, g in enumerate(groups)]
    items.append((spacer("v", 20, 40, "Expanding"), (len(groups), 0)))
    return widget("QWidget", name, list(props), layout=layout("QGridLayout", grid_name, items))


def main():
    right = column("widget_3", "gridLayout_7", [gyro_group(), bluetooth_group()])
    left = column("widget_2", "gridLayout_6", [wifi_group(), network_group()], [max_size(700, QWIDGETSIZE_MAX)])
    page = widget("QWidget", "Window_SysSet", [("geometry", Rect(0, 0, 1047, 844)), ("windowTitle", Str("Form"))],
                  layout=layout("QGridLayout", "gridLayout_8", [(right, (0, 1)), (left, (0, 0))]))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "forms", "window_sysset.ui")
    write_form(out, "Window_SysSet", page)


if __name__ == "__main__":
    main()
