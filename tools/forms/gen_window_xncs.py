#!/usr/bin/env python3
"""Writes forms/window_xncs.ui, the protection parameters form.

The row labels, units and group titles come from the protection table the page
itself uses (parameters/protectiontable.cpp); the tables below add only what
the form alone needs: where each group sits and the names of its widgets.

Run from anywhere: python3 tools/forms/gen_window_xncs.py [output path]
The generated form is committed; change the tables and run this again rather
than editing the form by hand.
"""

import os
import re
import sys

from uixml import (PAGE_SCROLL_MARGINS, PAGE_SCROLL_POLICY, Bool, Enum, Font, Num, Rect, Set, Str,
                   QWIDGETSIZE_MAX, layout, max_size, min_size, prop, spacer, style, text, title, widget,
                   write_form)

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
TABLE = os.path.join(ROOT, "parameters", "protectiontable.cpp")

STYLE_A = """QGroupBox{
\tborder: 1px solid rgb(180, 180, 180);
\tborder-radius:10px;
\tfont-family:黑体;
\tfont:16px;
\tmargin-top: 6px;
}

QGroupBox::title {
    subcontrol-origin: margin;
    left: 10px;
    padding: 0px 5px 0px 5px;
}
"""
STYLE_B = STYLE_A.replace("QGroupBox{", "QGroupBox\n{", 1) + 'font: 12px "黑体";'
EDIT_STYLE = "border: 1px solid rgb(180, 180, 180);\nborder-radius:5px;"

# Groups in build order: box, page cell (row, column, rows), style, outer grid,
# row container and its cell, spacer cell, inner grid.
GROUPS = [
    ("groupBox", (0, 0, 1), "A", "gridLayout", "widget", (0, 0), (1, 0), "gridLayout_9"),
    ("groupBox_2", (0, 1, 1), "B", "gridLayout_2", "widget_2", (6, 0), (7, 0), "gridLayout_10"),
    ("groupBox_3", (0, 2, 1), "B", "gridLayout_3", "widget_3", (0, 0), (1, 0), "gridLayout_11"),
    ("groupBox_4", (0, 3, 1), "B", "gridLayout_4", "widget_4", (0, 0), (1, 0), "gridLayout_12"),
    ("groupBox_9", (3, 0, 1), "A", "gridLayout_17", "widget_9", (0, 0), (1, 0), "gridLayout_18"),
    ("groupBox_10", (3, 1, 1), "A", "gridLayout_19", "widget_10", (0, 0), (1, 0), "gridLayout_20"),
    ("groupBox_12", (3, 2, 1), "A", "gridLayout_23", "widget_12", (0, 0), (1, 0), "gridLayout_24"),
    ("groupBox_11", (3, 3, 1), "A", "gridLayout_21", "widget_11", (0, 0), (1, 0), "gridLayout_22"),
    ("groupBox_13", (4, 0, 1), "A", "gridLayout_25", "widget_13", (0, 0), (1, 0), "gridLayout_26"),
    ("groupBox_15", (4, 1, 1), "A", "gridLayout_29", "widget_15", (0, 0), (1, 0), "gridLayout_30"),
    ("box_tempDiff_alarmValue", (3, 4, 1), "A", "gridLayout_31", "widget_16", (0, 0), (1, 0), "gridLayout_32"),
    ("groupBox_8", (1, 2, 2), "B", "gridLayout_8", "widget_7", (0, 1), (1, 1), "gridLayout_15"),
    ("groupBox_7", (1, 3, 2), "B", "gridLayout_7", "widget_8", (0, 0), (1, 0), "gridLayout_16"),
    ("groupBox_5", (1, 0, 2), "B", "gridLayout_5", "widget_5", (0, 3), (1, 3), "gridLayout_13"),
    ("groupBox_6", (1, 1, 2), "B", "gridLayout_6", "widget_6", (3, 0), (4, 0), "gridLayout_14"),
    ("box_airUT_alarmDelay", (4, 4, 1), "A", "gridLayout_27", "widget_14", (0, 0), (1, 0), "gridLayout_28"),
    ("groupBox_18", (4, 3, 1), "A", "gridLayout_35", "widget_18", (0, 0), (1, 0), "gridLayout_36"),
    ("groupBox_17", (4, 2, 1), "A", "gridLayout_33", "widget_17", (0, 0), (1, 0), "gridLayout_34"),
]
# The page-grid spacer follows this many groups.
SPACER_AFTER = 10

# Row labels and unit labels of each group, row 0 first.
LABELS = {
    "groupBox": (['label_cellOV_alarmValue', 'label_cellOV_alarmRValue', 'label_cellOV_alarmDelay', 'label_cellOV_protectValue', 'label_cellOV_protectRValue', 'label_cellOV_protectDelay'],
                 ['label_7', 'label_9', 'label_8', 'label_10', 'label_11', 'label_12']),
    "groupBox_2": (['label_cellUV_alarmValue', 'label_92', 'label_97', 'label_96', 'label_100', 'label_93'],
                   ['label_94', 'label_95', 'label_91', 'label_99', 'label_89', 'label_90']),
    "groupBox_3": (['label_22', 'label_16', 'label_21', 'label_20', 'label_24', 'label_17'],
                   ['label_18', 'label_19', 'label_15', 'label_23', 'label_13', 'label_14']),
    "groupBox_4": (['label_34', 'label_28', 'label_33', 'label_32', 'label_36', 'label_29'],
                   ['label_30', 'label_31', 'label_27', 'label_35', 'label_25', 'label_26']),
    "groupBox_5": (['label_46', 'label_chgOC_alarmRValue', 'label_45', 'label_44', 'label_48', 'label_41', 'label_101'],
                   ['label_42', 'label_chgOC_alarmRValue_unit', 'label_39', 'label_47', 'label_37', 'label_38', 'label_102']),
    "groupBox_6": (['label_54', 'label_55', 'label_49'],
                   ['label_59', 'label_50', 'label_51']),
    "groupBox_8": (['label_60', 'label_dsgOC1_alarmRValue', 'label_52', 'label_69', 'label_57', 'label_58', 'label_103'],
                   ['label_70', 'label_dsgOC1_alarmRValue_unit', 'label_56', 'label_65', 'label_71', 'label_62', 'label_104']),
    "groupBox_7": (['label_67', 'label_72', 'label_74'],
                   ['label_68', 'label_64', 'label_63']),
    "groupBox_9": (['label_82', 'label_76', 'label_chgOT_alarmDelay', 'label_80', 'label_84', 'label_chgOT_protectDelay'],
                   ['label_78', 'label_79', 'label_chgOT_alarmDelay_unit', 'label_83', 'label_66', 'label_chgOT_protectDelay_unit']),
    "groupBox_10": (['label_110', 'label_88', 'label_chgUT_alarmDelay', 'label_108', 'label_112', 'label_chgUT_protectDelay'],
                    ['label_106', 'label_107', 'label_chgUT_alarmDelay_unit', 'label_111', 'label_85', 'label_chgUT_protectDelay_unit']),
    "groupBox_12": (['label_134', 'label_128', 'label_dsgOT_alarmDelay', 'label_132', 'label_136', 'label_dsgOT_protectDelay'],
                    ['label_130', 'label_131', 'label_dsgOT_alarmDelay_unit', 'label_135', 'label_125', 'label_dsgOT_protectDelay_unit']),
    "groupBox_11": (['label_122', 'label_116', 'label_dsgUT_alarmDelay', 'label_120', 'label_124', 'label_dsgUT_protectDelay'],
                    ['label_118', 'label_119', 'label_dsgUT_alarmDelay_unit', 'label_123', 'label_113', 'label_dsgUT_protectDelay_unit']),
    "groupBox_13": (['label_146', 'label_140', 'label_mosOT_alarmDelay', 'label_144', 'label_148', 'label_mosOT_protectDelay'],
                    ['label_142', 'label_143', 'label_mosOT_alarmDelay_unit', 'label_147', 'label_137', 'label_mosOT_protectDelay_unit']),
    "groupBox_15": (['label_170', 'label_164', 'label_airOT_alarmDelay', 'label_168', 'label_172', 'label_airOT_protectDelay'],
                    ['label_166', 'label_167', 'label_airOT_alarmDelay_unit', 'label_171', 'label_161', 'label_airOT_protectDelay_unit']),
    "box_airUT_alarmDelay": (['label_158', 'label_152', 'label_airUT_alarmDelay', 'label_156', 'label_160', 'label_airUT_protectDelay'],
                             ['label_154', 'label_155', 'label_airUT_alarmDelay_unit', 'label_159', 'label_149', 'label_airUT_protectDelay_unit']),
    "box_tempDiff_alarmValue": (['label_182', 'label_176', 'label_tempDiff_alarmDelay', 'label_180', 'label_184', 'label_tempDiff_protectDelay'],
                                ['label_178', 'label_179', 'label_tempDiff_alarmDelay_unit', 'label_183', 'label_173', 'label_tempDiff_protectDelay_unit']),
    "groupBox_17": (['label_194', 'label_188', 'label_volDiff_alarmDelay', 'label_192', 'label_196', 'label_volDiff_protectDelay'],
                    ['label_190', 'label_191', 'label_volDiff_alarmDelay_unit', 'label_195', 'label_185', 'label_volDiff_protectDelay_unit']),
    "groupBox_18": (['label_206', 'label_200', 'label_socLow_alarmDelay', 'label_socLow_protectValue', 'label_socLow_protectRValue', 'label_socLow_protectDelay'],
                    ['label_202', 'label_203', 'label_socLow_alarmDelay_unit', 'label_socLow_protectValue_unit', 'label_socLow_protectRValue_unit', 'label_socLow_protectDelay_unit']),
}

# Row label minimum sizes by row; groupBox_18 sets two more.
LABEL_SIZES = {0: (120, 0), 1: (0, 0)}
LABEL_SIZES_18 = {0: (120, 0), 1: (0, 0), 3: (120, 0), 4: (0, 0)}


def read_table():
    """(words, groups) of the protection table: words as (field, label, unit),
    groups as box -> (prefix, title, first word, word count)."""
    source = open(TABLE, encoding="utf-8").read()
    words = re.findall(r'^    \{"(\w+)", "([^"]*)", (?:nullptr|"[^"]*"), (?:nullptr|"[^"]*"), "([^"]*)", '
                       r'ProtectionKind::\w+, ProtectionVisibility::\w+\},$', source, re.M)
    groups = {}
    for box, prefix, _letter, title_, first, count in re.findall(
            r"^    \{\"(\w+)\", \"(\w+)\", '(\w)', \"([^\"]*)\", \"[^\"]*\", \"[^\"]*\", (\d+), (\d+)\},$",
            source, re.M):
        groups[box] = (prefix, title_, int(first), int(count))
    if len(words) != 104 or len(groups) != 18:
        sys.exit("%s: expected 104 words and 18 groups, found %d and %d" % (TABLE, len(words), len(groups)))
    return words, groups


def row_widgets(box, words, first, count):
    row_labels, unit_labels = LABELS[box]
    sizes = LABEL_SIZES_18 if box == "groupBox_18" else LABEL_SIZES
    items = []
    for r in range(count):
        field, label_text, unit = words[first + r]
        label_props = [style("")]
        if r in sizes:
            label_props.insert(0, min_size(*sizes[r]))
        items.append((widget("QLabel", row_labels[r], label_props + [text(label_text)]), (r, 0)))
        items.append((widget("QLineEdit", "edit_" + field,
                             [min_size(0, 25), style(EDIT_STYLE), ("alignment", Set("Qt::AlignCenter"))]),
                      (r, 1)))
        items.append((widget("QLabel", unit_labels[r], [style(""), text(unit)]), (r, 2)))
        items.append((widget("QPushButton", "btn_" + field,
                             [min_size(0, 25), max_size(50, QWIDGETSIZE_MAX), style(""), text("设置")]),
                      (r, 3)))
    return items


def group_box(entry, words, groups):
    box, _cell, style_name, outer, container, container_cell, spacer_cell, inner = entry
    _prefix, title_, first, count = groups[box]
    rows = widget("QWidget", container, [style('font: 12px "黑体";')],
                  layout=layout("QGridLayout", inner, row_widgets(box, words, first, count), spacing=3))
    outer_grid = layout("QGridLayout", outer, [(rows, container_cell), (spacer("v", 20, 40, "Expanding"), spacer_cell)],
                        spacing=3, margins=3)
    return widget("QGroupBox", box,
                  [min_size(280, 0), ("font", Font("黑体")), ("focusPolicy", Enum("Qt::NoFocus")),
                   style(STYLE_A if style_name == "A" else STYLE_B), title(title_),
                   ("alignment", Set("Qt::AlignLeading|Qt::AlignLeft|Qt::AlignVCenter"))],
                  layout=outer_grid)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "forms", "window_xncs.ui")
    words, groups = read_table()
    page_items = []
    for n, entry in enumerate(GROUPS):
        row, column, rows = entry[1]
        page_items.append((group_box(entry, words, groups), (row, column, rows, 1)))
        if n + 1 == SPACER_AFTER:
            page_items.append((spacer("v", 20, 40, "Expanding"), (5, 1)))
    contents = widget("QWidget", "scrollAreaWidgetContents", [("geometry", Rect(0, 0, 1442, 966))],
                      layout=layout("QGridLayout", "gridLayout_37", page_items))
    scroll = widget("QScrollArea", "scrollArea",
                    [PAGE_SCROLL_POLICY, ("frameShape", Enum("QFrame::NoFrame")),
                     ("frameShadow", Enum("QFrame::Sunken")), ("widgetResizable", Bool(True))],
                    children=[contents])
    page = widget("QWidget", "Window_XNCS",
                  [("geometry", Rect(0, 0, 1234, 1001)), ("windowTitle", Str("Form")),
                   style('font: 13px "黑体";')],
                  layout=layout("QGridLayout", "gridLayout_38", [(scroll, (0, 0, 1, 2))],
                                margins=PAGE_SCROLL_MARGINS))
    write_form(out, "Window_XNCS", page)


if __name__ == "__main__":
    main()
