#!/usr/bin/env python3
"""Writes forms/window_total.ui and forms/window_sub.ui, the two tiles of the
main window's side panel, from the tables below.

Run from anywhere: python3 tools/forms/gen_tiles.py
The generated forms are committed; change the tables and run this again rather
than editing the forms by hand.
"""

import os
import xml.etree.ElementTree as ET

from uixml import (CENTRED, Bool, Font, QWIDGETSIZE_MAX, Rect, Set, Str, fixed_size, layout, max_size,
                   min_size, style, text, widget, write_form)

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
QRC = "../resources/images.qrc"
EMPTY_BATTERY = ":/Image/cap_0.png"
LEFT_MIDDLE = ("alignment", Set("Qt::AlignLeading|Qt::AlignLeft|Qt::AlignVCenter"))


class Pixmap:
    def element(self):
        e = ET.Element("pixmap", resource=QRC)
        e.text = EMPTY_BATTERY
        return e


def label(name, props):
    return widget("QLabel", name, props)


# Up to 70 wide: a parallel system's current of -3000.00 A shows whole.
def value_label(name):
    return label(name, [min_size(40, 20), max_size(70, 20), text(""), LEFT_MIDDLE])


def unit(name, t, height=20):
    return label(name, fixed_size(15, height) + [text(t), CENTRED])


def picture(w, h):
    return label("labCap", fixed_size(w, h) + [text(""), ("pixmap", Pixmap()), ("scaledContents", Bool(True))])


# The tiles are 22 wider than the 290 first drawn for them and their battery
# pictures smaller than 130 x 65 and 105 x 50, in the same proportions, so the
# English captions and indicators beside them are whole.
TOTAL_PICTURE = (100, 50)
SUB_PICTURE = (90, 43)


# Tight spacing: the tiles are narrow, and the default margins would clip the
# digits of a value label.
ROW_SPACING = 2
GRID_SPACING = 2
GRID_MARGINS = 2


def row(name, caption, value, unit_):
    return layout("QHBoxLayout", name, [(caption, None), (value, None), (unit_, None)], spacing=ROW_SPACING)


def grid(items):
    return layout("QGridLayout", "gridLayout", items, spacing=GRID_SPACING, margins=GRID_MARGINS)


def tile(name, geometry, minimum, maximum, grid):
    return widget("QWidget", name,
                  [("geometry", Rect(0, 0, *geometry)), min_size(*minimum), max_size(*maximum),
                   ("font", Font("黑体")), ("windowTitle", Str("Form")), style('font: 15px "黑体";')],
                  layout=grid)


# ---- Window_Total ------------------------------------------------------------

# Captions are at least 70 wide and as wide as their text.
def total_caption(name, t):
    return label(name, [min_size(70, 20), text(t), LEFT_MIDDLE])


TOTAL_ROWS = [
    ("horizontalLayout_2", "label_49", "总电压：", "labPackVol", "label_68", "V"),
    ("horizontalLayout_3", "label_50", "总电流：", "labCur", "label_69", "A"),
    ("horizontalLayout_4", "label_67", "SOH：", "labSoh", "label_71", "%"),
]


def window_total():
    rows = layout("QVBoxLayout", "verticalLayout",
                  [(row(box, total_caption(c, ct), value_label(v), unit(u, ut)), None)
                   for box, c, ct, v, u, ut in TOTAL_ROWS])
    soc = label("labSoc", [style('font: 40px "黑体";'), text(""), CENTRED])
    items = [(rows, (0, 0, 2, 1)), (picture(*TOTAL_PICTURE), (0, 1)), (soc, (1, 1))]
    return tile("Window_Total", (312, 140), (312, 140), (323, 140), grid(items))


# ---- Window_SUB --------------------------------------------------------------

def sub_caption(name, t):
    return label(name, [min_size(70, 20), max_size(QWIDGETSIZE_MAX, 20), text(t), LEFT_MIDDLE])


def sub_unit(name, t):
    return label(name, [min_size(15, 0), max_size(15, QWIDGETSIZE_MAX), text(t), CENTRED])


def indicator(name, t):
    return widget("QRadioButton", name, [text(t), ("autoExclusive", Bool(False))])


def window_sub():
    status = label("labStatus", [min_size(40, 20), max_size(QWIDGETSIZE_MAX, 20), text(""), LEFT_MIDDLE])
    soc = label("labSoc", [style('font: 30px "黑体";'), text(""), CENTRED])
    items = [
        (row("horizontalLayout", sub_caption("label", "电压："), value_label("labPackVol"), sub_unit("label_2", "V")),
         (0, 0)),
        (picture(*SUB_PICTURE), (0, 1, 2, 1)),
        (row("horizontalLayout_2", sub_caption("label_3", "电流："), value_label("labCur"), sub_unit("label_4", "A")),
         (1, 0)),
        (layout("QHBoxLayout", "horizontalLayout_3", [(sub_caption("label_6", "状态："), None), (status, None)],
                spacing=ROW_SPACING),
         (2, 0)),
        (layout("QHBoxLayout", "horizontalLayout_4", [(soc, None)]), (2, 1, 2, 1)),
        (layout("QHBoxLayout", "horizontalLayout_5",
                [(indicator("radChgMos", "充电MOS"), None), (indicator("radDsgMos", "放电MOS"), None)],
                spacing=ROW_SPACING),
         (3, 0)),
    ]
    return tile("Window_SUB", (312, 123), (312, 120), (325, 123), grid(items))


def main():
    write_form(os.path.join(ROOT, "forms", "window_total.ui"), "Window_Total", window_total(), resources=[QRC])
    write_form(os.path.join(ROOT, "forms", "window_sub.ui"), "Window_SUB", window_sub(), resources=[QRC])


if __name__ == "__main__":
    main()
