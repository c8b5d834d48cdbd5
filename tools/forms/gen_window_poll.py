#!/usr/bin/env python3
"""Writes forms/window_poll.ui, the poll selection dialog, from the tables below.

Run from anywhere: python3 tools/forms/gen_window_poll.py [output.ui]
The generated form is committed; change the tables and run this again rather
than editing the form by hand.
"""

import os
import sys

from uixml import Font, Rect, Str, QWIDGETSIZE_MAX, layout, max_size, spacer, style, text, widget, write_form

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

ADDRESSES = 64
BOXES_PER_ROW = 8

SELECTION_BUTTONS = [
    ("btnChkAll", "全选"),
    ("btnClrAll", "清空"),
    ("btnChkJS", "全奇"),
    ("btnChkOS", "全偶"),
]


def check_boxes():
    # Box n stands for bus address n; its caption is the address minus one and
    # reads the same in every language.
    items = []
    for n in range(1, ADDRESSES + 1):
        box = widget("QCheckBox", "checkBMS%d" % n, [("text", Str("BMS%02d" % (n - 1), notr=True))])
        items.append((box, ((n - 1) // BOXES_PER_ROW, (n - 1) % BOXES_PER_ROW)))
    return widget("QWidget", "widget", layout=layout("QGridLayout", "gridLayout", items))


def main():
    buttons = [(widget("QPushButton", name, [max_size(80, QWIDGETSIZE_MAX), text(caption)]), None)
               for name, caption in SELECTION_BUTTONS]
    top = layout("QHBoxLayout", "horizontalLayout_2", buttons + [(spacer("h", 48, 20, "Expanding"), None)])
    bottom = layout("QHBoxLayout", "horizontalLayout", [
        (spacer("h", 198, 20, "Expanding"), None),
        (widget("QPushButton", "btnSave", [text("保存")]), None),
    ])
    dialog = widget("QWidget", "Window_Poll", [
        ("geometry", Rect(0, 0, 650, 446)), ("font", Font("黑体")), ("windowTitle", Str("轮询配置")),
        style('font: 15px "黑体";')],
        layout=layout("QGridLayout", "gridLayout_2", [
            (top, (0, 0)),
            (check_boxes(), (1, 0)),
            (bottom, (2, 0)),
        ], rowstretch=[0, 1, 0]))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "forms", "window_poll.ui")
    write_form(out, "Window_Poll", dialog)


if __name__ == "__main__":
    main()
