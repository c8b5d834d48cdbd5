#!/usr/bin/env python3
"""Writes forms/window_debug.ui, the raw frame console form, from the tables below.

Run from anywhere: python3 tools/forms/gen_window_debug.py [output-file]
The generated form is committed; change the tables and run this again rather
than editing the form by hand.
"""

import os
import sys

from uixml import (Bool, Font, Rect, Str, font_size, layout, max_size, min_size, spacer, text, title,
                   widget, write_form)

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

# The frame rows of the left panel: (caption objectName, caption, field, initial text).
FRAME_ROWS = [
    ("label", "Address：", "editAddr", "01"),
    ("label_2", "FunctionCode：", "editFunCode", "44"),
    ("label_3", "StartAddress：", "editStartAddr", "00 00"),
    ("label_4", "EndAddress：", "editEndAddr", "FF FF"),
    ("label_5", "DataLen：", "editLen", "00 00"),
    ("label_6", "Data：", "editData", ""),
    ("label_7", "crc：", "editCrc", ""),
    ("label_8", "send：", "editSend", ""),
]


def left_panel():
    items = []
    for row, (label, caption, field, initial) in enumerate(FRAME_ROWS):
        props = [min_size(0, 30)]
        if initial:
            props.append(text(initial))
        if field == "editCrc":
            props.append(("readOnly", Bool(True)))
        items += [(widget("QLabel", label, [min_size(0, 30), max_size(90, 16777215), text(caption)]), (row, 0)),
                  (widget("QLineEdit", field, props), (row, 1, 1, 3))]
    button = [min_size(0, 30), max_size(100, 16777215)]
    interval = [min_size(0, 25), max_size(50, 16777215)]
    items += [
        (widget("QPushButton", "btnSend", button + [text("send")]), (8, 0)),
        (spacer("h", 40, 20, "Expanding"), (8, 1)),
        (widget("QLabel", "label_9", [text("timeout(ms):")]), (8, 2)),
        (widget("QLineEdit", "editTimeout", interval), (8, 3)),
        (widget("QPushButton", "btnClear", button + [text("clear")]), (9, 0)),
        (widget("QCheckBox", "checkAutoSend", [text("auto(ms)")]), (9, 2)),
        (widget("QLineEdit", "editAutoDelay", interval), (9, 3)),
    ]
    return widget("QWidget", "widget", [min_size(350, 0), max_size(350, 16777215), ("font", Font("黑体"))],
                  layout=layout("QGridLayout", "gridLayout", items))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "forms", "window_debug.ui")
    log = widget("QGroupBox", "groupBox", [min_size(450, 0), title("调试记录")],
                 layout=layout("QGridLayout", "gridLayout_2", [(widget("QTextEdit", "editDebugInfo"), (0, 0))]))
    dialog = widget("QDialog", "Window_Debug", [
        ("geometry", Rect(0, 0, 950, 500)), min_size(950, 500), ("font", Font("黑体")),
        ("windowTitle", Str("通讯监控")), font_size(13)],
        layout=layout("QGridLayout", "gridLayout_3", [(left_panel(), (0, 0)), (log, (0, 1))]))
    write_form(out, "Window_Debug", dialog)


if __name__ == "__main__":
    main()
