"""Small builder for Qt Designer .ui files.

The forms of the tool are regular enough to be written from tables; these
helpers turn the tables into the XML that uic reads, in the element order
Designer itself writes, so the generated files also open in Designer.
"""

import xml.etree.ElementTree as ET

QWIDGETSIZE_MAX = 16777215

# The group-box frame every form of the tool uses.
GROUP_STYLE = """QGroupBox{
border: 1px solid rgb(180, 180, 180);
border-radius: 10px;
font-family: 黑体;
font: 16px;
margin-top: 6px;
}
QGroupBox::title{
subcontrol-origin: margin;
left: 10px;
padding: 0px 5px 0px 5px;
}"""


# ---- property values -------------------------------------------------------

class Value:
    def element(self):
        raise NotImplementedError


class Str(Value):
    """A text; translatable unless notr. An empty text is written as <string/>,
    which uic sets to an empty string in retranslateUi."""

    def __init__(self, text, notr=False):
        self.text = text
        self.notr = notr

    def element(self):
        e = ET.Element("string")
        if self.notr:
            e.set("notr", "true")
        if self.text:
            e.text = self.text
        return e


def _leaf(tag, text):
    e = ET.Element(tag)
    e.text = str(text)
    return e


class Num(Value):
    def __init__(self, n):
        self.n = n

    def element(self):
        return _leaf("number", self.n)


class Bool(Value):
    def __init__(self, b):
        self.b = b

    def element(self):
        return _leaf("bool", "true" if self.b else "false")


class Enum(Value):
    def __init__(self, name):
        self.name = name

    def element(self):
        return _leaf("enum", self.name)


class Set(Value):
    def __init__(self, names):
        self.names = names

    def element(self):
        return _leaf("set", self.names)


class Size(Value):
    def __init__(self, w, h):
        self.w, self.h = w, h

    def element(self):
        e = ET.Element("size")
        e.append(_leaf("width", self.w))
        e.append(_leaf("height", self.h))
        return e


class Rect(Value):
    def __init__(self, x, y, w, h):
        self.v = (x, y, w, h)

    def element(self):
        e = ET.Element("rect")
        for tag, v in zip(("x", "y", "width", "height"), self.v):
            e.append(_leaf(tag, v))
        return e


class Font(Value):
    """The plain form font: a family at normal weight, neither bold nor italic."""

    def __init__(self, family):
        self.family = family

    def element(self):
        e = ET.Element("font")
        e.append(_leaf("family", self.family))
        e.append(_leaf("weight", 50))
        e.append(_leaf("italic", "false"))
        e.append(_leaf("bold", "false"))
        return e


class Icon(Value):
    """A resource image for the normal mode and the off state."""

    def __init__(self, path, qrc):
        self.path, self.qrc = path, qrc

    def element(self):
        e = ET.Element("iconset", resource=self.qrc)
        e.append(_leaf("normaloff", self.path))
        return e


class SizePolicy(Value):
    def __init__(self, h, v, vstretch=0):
        self.h, self.v, self.vstretch = h, v, vstretch

    def element(self):
        e = ET.Element("sizepolicy", hsizetype=self.h, vsizetype=self.v)
        e.append(_leaf("horstretch", 0))
        e.append(_leaf("verstretch", self.vstretch))
        return e


def prop(parent, name, value, stdset=True):
    p = ET.SubElement(parent, "property", name=name)
    if not stdset:
        p.set("stdset", "0")
    p.append(value.element())
    return p


# ---- size helpers ------------------------------------------------------------

def min_size(w, h):
    return ("minimumSize", Size(w, h))


def max_size(w, h):
    return ("maximumSize", Size(w, h))


def fixed_size(w, h):
    return [min_size(w, h), max_size(w, h)]


def fixed_width(w, min_h=0):
    return [min_size(w, min_h), max_size(w, QWIDGETSIZE_MAX)]


def style(sheet):
    return ("styleSheet", Str(sheet, notr=True))


def font_size(px):
    return style('font: %dpx "黑体";' % px)


# The frame of the forms' line edits.
EDIT_STYLE = "border: 1px solid rgb(180, 180, 180);\nborder-radius:5px;"


def text(t):
    return ("text", Str(t))


def title(t):
    return ("title", Str(t))


CENTRED = ("alignment", Set("Qt::AlignCenter"))

# A page that scrolls in an area of its own below a line that stays in view:
# the area takes the height the line leaves whatever its contents would like,
# so the window's area around the page has nothing to scroll, and it reaches
# the page's right edge, where its scroll bar is the page's one.
PAGE_SCROLL_POLICY = ("sizePolicy", SizePolicy("Expanding", "Ignored", vstretch=1))
PAGE_SCROLL_MARGINS = {"right": 0}


# ---- tree nodes --------------------------------------------------------------

def _props(e, props):
    for item in props:
        if isinstance(item, list):
            _props(e, item)
        else:
            name, value = item
            prop(e, name, value)


def widget(cls, name, props=(), layout=None, children=(), attrs=()):
    """A widget; `layout` is its layout element, `children` are further child
    elements (pages of a stacked widget, content of a scroll area, menus).
    attrs: (name, value[, stdset]) header attributes of item views; stdset
    False for the few that Designer keeps as dynamic properties."""
    e = ET.Element("widget", {"class": cls, "name": name})
    _props(e, props)
    for attribute in attrs:
        a = ET.SubElement(e, "attribute", name=attribute[0])
        if len(attribute) > 2 and not attribute[2]:
            a.set("stdset", "0")
        a.append(attribute[1].element())
    if layout is not None:
        e.append(layout)
    for c in children:
        e.append(c)
    return e


_spacer_count = {"h": 0, "v": 0}


def spacer(orientation, w, h, size_type):
    """orientation "h" or "v"; size_type "Expanding", "Fixed", ..."""
    kind = "horizontalSpacer" if orientation == "h" else "verticalSpacer"
    n = _spacer_count[orientation]
    _spacer_count[orientation] = n + 1
    e = ET.Element("spacer", name=kind if n == 0 else "%s_%d" % (kind, n + 1))
    prop(e, "orientation", Enum("Qt::Horizontal" if orientation == "h" else "Qt::Vertical"))
    prop(e, "sizeType", Enum("QSizePolicy::" + size_type))
    prop(e, "sizeHint", Size(w, h), stdset=False)
    return e


def layout(cls, name, items, spacing=None, margins=None, hspacing=None,
           rowstretch=None, columnstretch=None):
    """items: list of (element, place); place is (row, col[, rowspan, colspan])
    for a grid, or None for a box layout. margins: dict side -> value or a single
    value for all four sides."""
    e = ET.Element("layout", {"class": cls, "name": name})
    if rowstretch:
        e.set("rowstretch", ",".join(str(s) for s in rowstretch))
    if columnstretch:
        e.set("columnstretch", ",".join(str(s) for s in columnstretch))
    if spacing is not None:
        prop(e, "spacing", Num(spacing))
    if hspacing is not None:
        prop(e, "horizontalSpacing", Num(hspacing))
    # Every side is written: uic gives a layout on a plain child QWidget zero
    # margins unless told otherwise, and -1 keeps the style's default.
    if margins is None:
        margins = {}
    elif not isinstance(margins, dict):
        margins = {s: margins for s in ("left", "top", "right", "bottom")}
    for side in ("left", "top", "right", "bottom"):
        prop(e, side + "Margin", Num(margins.get(side, -1)))
    for child, place in items:
        it = ET.SubElement(e, "item")
        if place is not None:
            row, col = place[0], place[1]
            it.set("row", str(row))
            it.set("column", str(col))
            if len(place) > 2:
                if place[2] != 1:
                    it.set("rowspan", str(place[2]))
                if place[3] != 1:
                    it.set("colspan", str(place[3]))
        it.append(child)
    return e


def empty_layout(cls, name, spacing=None):
    e = ET.Element("layout", {"class": cls, "name": name})
    if spacing is not None:
        prop(e, "spacing", Num(spacing))
    return e


def action(name, text_, checkable=False, notr=False):
    e = ET.Element("action", name=name)
    if checkable:
        prop(e, "checkable", Bool(True))
    prop(e, "text", Str(text_, notr=notr))
    return e


def menu(name, title_, entries, submenus=()):
    """entries: action or sub-menu names in order; submenus: their elements."""
    e = widget("QMenu", name, [title(title_)])
    for s in submenus:
        e.append(s)
    for entry in entries:
        ET.SubElement(e, "addaction", name=entry)
    return e


def add_actions(menubar, names):
    for n in names:
        ET.SubElement(menubar, "addaction", name=n)


def write_form(path, class_name, top, custom_widgets=(), resources=()):
    """custom_widgets: (class, extends, header) triples."""
    ui = ET.Element("ui", version="4.0")
    ET.SubElement(ui, "class").text = class_name
    ui.append(top)
    if custom_widgets:
        cw = ET.SubElement(ui, "customwidgets")
        for cls, extends, header in custom_widgets:
            c = ET.SubElement(cw, "customwidget")
            ET.SubElement(c, "class").text = cls
            ET.SubElement(c, "extends").text = extends
            ET.SubElement(c, "header").text = header
            ET.SubElement(c, "container").text = "1"
    res = ET.SubElement(ui, "resources")
    for r in resources:
        ET.SubElement(res, "include", location=r)
    ET.SubElement(ui, "connections")
    ET.indent(ui, space=" ")
    data = ET.tostring(ui, encoding="unicode")
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n')
        f.write(data)
        f.write("\n")
