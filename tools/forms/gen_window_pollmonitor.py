#!/usr/bin/env python3
"""Writes forms/window_pollmonitor.ui, the parallel monitor page form.

Run from anywhere: python3 tools/forms/gen_window_pollmonitor.py [output.ui]
The generated form is committed; change this script and run it again rather
than editing the form by hand.
"""

import os
import sys

from uixml import (Bool, Enum, Rect, Str, layout, min_size, spacer, text, widget, write_form)

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def button(name, caption):
    return widget("QPushButton", name, [min_size(100, 40), text(caption)])


def main():
    table = widget("QTableView", "tabRealData", [min_size(0, 500), ("alternatingRowColors", Bool(True))])
    contents = widget("QWidget", "scrollAreaWidgetContents", [("geometry", Rect(0, 0, 1072, 515))],
                      layout=layout("QGridLayout", "gridLayout", [(table, (0, 0))]))
    scroll = widget("QScrollArea", "scrollArea",
                    [("frameShape", Enum("QFrame::NoFrame")), ("widgetResizable", Bool(True))],
                    children=[contents])
    # Items in the order the widgets are made, which is also the focus order.
    page = widget("QWidget", "Window_PollMonitor", [
        ("geometry", Rect(0, 0, 1092, 575)), ("windowTitle", Str("Form"))],
        layout=layout("QGridLayout", "gridLayout_2", [
            (scroll, (1, 0, 1, 9)),
            (spacer("h", 129, 20, "Expanding"), (0, 4)),
            (button("btnClearReal", "清空数据"), (0, 1)),
            (button("btnPollCfg", "轮询配置"), (0, 5)),
            (widget("QLabel", "labAddr", [min_size(50, 0), text("")]), (0, 8)),
            (spacer("h", 20, 20, "Fixed"), (0, 6)),
            (button("btnExData", "导出数据"), (0, 2)),
            (widget("QLabel", "label", [text("当前地址：")]), (0, 7)),
            (button("btnStart", "开始监控"), (0, 3)),
        ]))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "forms", "window_pollmonitor.ui")
    write_form(out, "Window_PollMonitor", page)


if __name__ == "__main__":
    main()
