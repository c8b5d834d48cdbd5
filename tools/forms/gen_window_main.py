#!/usr/bin/env python3
"""Writes forms/window_main.ui, the main window form, from the tables below.

Run from anywhere: python3 tools/forms/gen_window_main.py
The generated form is committed; change the tables and run this again rather
than editing the form by hand.
"""

import os

from uixml import (CENTRED, GROUP_STYLE, Bool, Enum, Font, Icon, Num, Rect, Size, SizePolicy, Str,
                   QWIDGETSIZE_MAX, action, add_actions, empty_layout, fixed_size,
                   fixed_width, layout, max_size, menu, min_size, prop, spacer, style,
                   text, title, widget, write_form)

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
QRC = "../resources/images.qrc"

FLAT_ARROW_STYLE = """QPushButton{
background-color: rgb(240, 240, 240);
color: black;
border: rgb(240, 240, 240);
border-radius: 6px;
}
QPushButton:hover{
background-color: rgb(240, 240, 240);
}
QPushButton:pressed{
background-color: rgb(240, 240, 240);
}"""

# (objectName, text, checkable) in the order the form creates them.
ACTIONS = [
    ("actionLogin", "用户登录", False),
    ("actionExit", "退出登录", False),
    ("actionPoll", "轮询设置", False),
    ("actionCom", "通讯监控", False),
    ("actionUpgrade", "升级固件", False),
    ("actionJTZW", "简体中文", True),
    ("actionFTZW", "繁體中文", True),
    ("actionEnglish", "English", True),
    ("action_updata", "检测更新", False),
    ("action_drive", "安装驱动", False),
    ("action_downloadLanguage", "更新语言包", False),
    ("actionSave", "存储设置", False),
    ("actionJTZW_1", "简体中文", True),
    ("actionFTZW_1", "繁體中文", True),
    ("actionEnglish_1", "English", True),
    ("actionPoll_1", "轮询配置", False),
    ("actionUpgrade_1", "升级固件", False),
    ("actionCom_1", "通讯监控", False),
    ("actionOpenPoll", "启动轮询", True),
    ("action_setAllCfg", "一键写入参数配置", False),
    ("actionVolCur", "电压电流", False),
    ("actionMaxMinVol", "最高最低单体", False),
    ("actionMaxMinTemp", "最高最低温度", False),
]

# Each language names itself in its own script, whatever the language in use.
LANGUAGE_NAMES = {"简体中文", "繁體中文", "English"}

# Menu-bar order: (objectName, title, entries). "menu_2" is a sub-menu of "menu".
MENUS = [
    ("menu1", "账户", ["actionLogin", "actionExit"]),
    ("menu", "其他", ["actionPoll", "actionCom", "actionUpgrade", "menu_2"]),
    ("menu_4", "存储", ["actionSave"]),
    ("menu_6", "轮询配置", ["actionPoll_1", "actionOpenPoll"]),
    ("menu_7", "通讯监控", ["actionCom_1"]),
    ("menu_8", "升级固件", ["actionUpgrade_1"]),
    ("menu_9", "参数配置", ["action_setAllCfg"]),
    ("menu_3", "更新", ["action_updata", "action_drive", "action_downloadLanguage"]),
    ("menu_10", "动态曲线", ["actionVolCur", "actionMaxMinVol", "actionMaxMinTemp"]),
    ("menu_5", "帮助", []),
    ("menuLanguage", "Language", ["actionJTZW_1", "actionFTZW_1", "actionEnglish_1"]),
]
SUBMENU = ("menu_2", "Language", ["actionJTZW", "actionFTZW", "actionEnglish"])

# Navigation panel buttons, top to bottom.
NAV_BUTTONS = [
    ("btnBasic", "实时监控"),
    ("btnPollSlave", "并机监控"),
    ("btnXNCS", "性能参数"),
    ("btnArg", "基本参数"),
    ("btnXTCS", "系统参数"),
    ("btnSysSetting", "模块参数"),
    ("btnHistory", "历史数据"),
    ("btnSysDebug", "系统调试"),
    ("btnSysSet", "系统校准"),
    ("btnPollTest", "并机测试"),
]

# Page stack: (page, layout class, layout, inner layout), index = position.
PAGES = [
    ("page0", "QGridLayout", "gridLayout_3", "layoutPage0"),
    ("page1", "QGridLayout", "gridLayout_4", "layoutPage1"),
    ("page2", "QGridLayout", "gridLayout_8", "layoutPage2"),
    ("page3", "QGridLayout", "gridLayout_9", "layoutPage3"),
    ("page4", "QVBoxLayout", "verticalLayout_2", "layoutPage4"),
    ("page5", "QGridLayout", "gridLayout_10", "layoutPage5"),
    ("page6", "QGridLayout", "gridLayout_29", "layoutPage6"),
    ("page7", "QGridLayout", "gridLayout_30", "layoutPage7"),
    ("page8", "QGridLayout", "gridLayout_32", "layoutPage8"),
    ("page9", "QGridLayout", "gridLayout_33", "layoutPage9"),
]

BAUD_RATES = ["1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"]

# Parameter bar buttons: (objectName, text, minimum width).
PARAM_BUTTONS = [
    ("btnReadArg", "读取参数", 100),
    ("BtnLeadArg", "导入参数", 100),
    ("BtnDeriveArg", "导出参数", 100),
    ("BtnWriteAll", "一键写入参数", 130),
]

ADDRESS_COUNT = 64
ADDRESSES_PER_PAGE = 32
ADDRESS_COLUMNS = 16
SLAVE_TILES = 16
# The side panel and its tile groups are 30 wider than the 330 and 290 first
# drawn for them: the English captions and indicators of the tiles need it.
SIDE_PANEL_WIDTH = 360
TILE_GROUP_WIDTH = 320


def nav_panel():
    items = [(spacer("v", 20, 10, "Fixed"), None),
             (widget("QLabel", "label", [style('font: 20px "黑体";'), text("当前设备"), CENTRED]), None),
             (widget("QLabel", "lab_num", [style('font: 20px "黑体";'), text("BMS00"), CENTRED]), None),
             (spacer("v", 20, 20, "Fixed"), None)]
    for name, caption in NAV_BUTTONS:
        items.append((widget("QToolButton", name, [fixed_width(100, 50), text(caption)]), None))
    items.append((spacer("v", 20, 274, "Expanding"), None))
    grid = layout("QGridLayout", "gridLayout",
                  [(e, (row, 0)) for row, (e, _) in enumerate(items)], spacing=0, margins=0)
    return widget("QWidget", "winBtn", layout=grid)


def address_page(page, grid_name, first):
    items = []
    for n in range(first, first + ADDRESSES_PER_PAGE):
        index = (n - 1) % ADDRESSES_PER_PAGE
        button = widget("QPushButton", "btnBms%d" % n, [fixed_size(40, 40), text(str(n - 1))])
        items.append((button, (index // ADDRESS_COLUMNS, index % ADDRESS_COLUMNS)))
    return widget("QWidget", page, layout=layout("QGridLayout", grid_name, items, spacing=3))


def arrow_button(name, image):
    return widget("QPushButton", name, [fixed_size(20, 20), style(FLAT_ARROW_STYLE), text(""),
                                        ("icon", Icon(image, QRC))])


def connection_bar():
    pages = widget("QStackedWidget", "stackedWidget_2", [("currentIndex", Num(0))],
                   children=[address_page("page", "gridLayout_2", 1),
                             address_page("page_2", "gridLayout_35", ADDRESSES_PER_PAGE + 1)])
    strip = layout("QGridLayout", "gridLayout_5", [
        (widget("QPushButton", "btnStartPoll", [min_size(100, 40), text("自动扫描")]), (0, 0)),
        (arrow_button("btn_left", ":/Image/left.png"), (0, 1)),
        (pages, (0, 2)),
        (arrow_button("btn_right", ":/Image/right.png"), (0, 4)),
        (widget("QLabel", "label_2", [text("并机个数:")]), (0, 5)),
        (widget("QLabel", "lab_pollNum", [min_size(30, 0), text("")]), (0, 6)),
        (spacer("h", 40, 20, "Expanding"), (0, 7)),
    ])
    baud = widget("QComboBox", "comBaud", [min_size(100, 30), ("currentIndex", Num(3))])
    for rate in BAUD_RATES:
        item = baud.makeelement("item", {})
        prop(item, "text", Str(rate))
        baud.append(item)
    grid = layout("QGridLayout", "gridLayout_31", [
        (strip, (0, 0, 2, 1)),
        (widget("QLabel", "label_25", [("sizePolicy", SizePolicy("Preferred", "Fixed")),
                                        text("串口号")]), (0, 1)),
        (widget("QComboBox", "comPort", [min_size(100, 30)]), (0, 2)),
        (widget("QPushButton", "btnRef", [min_size(55, 30), max_size(55, QWIDGETSIZE_MAX),
                                          text("搜索")]), (0, 3)),
        (widget("QLabel", "label_26", [text("波特率")]), (1, 1)),
        (baud, (1, 2)),
        (widget("QPushButton", "btnOpen", [min_size(55, 30), max_size(55, QWIDGETSIZE_MAX),
                                           text("打开")]), (1, 3)),
    ], spacing=3, margins=9)
    return widget("QWidget", "widget_2", layout=grid)


def page_stack():
    pages = []
    for page, cls, name, inner in PAGES:
        inner_layout = empty_layout("QGridLayout", inner)
        place = None if cls == "QVBoxLayout" else (0, 0)
        pages.append(widget("QWidget", page,
                            layout=layout(cls, name, [(inner_layout, place)], spacing=0, margins=0)))
    return widget("QStackedWidget", "stackedWidget",
                  [("focusPolicy", Enum("Qt::NoFocus")), ("frameShape", Enum("QFrame::StyledPanel")),
                   ("currentIndex", Num(0))], children=pages)


def tile_group(name, caption, sizes, inner, inner_spacing=None):
    outer = layout("QGridLayout", "gridLayout_" + name,
                   [(empty_layout("QGridLayout", inner, spacing=inner_spacing), (0, 0))],
                   spacing=0, margins=0)
    return widget("QGroupBox", name, sizes + [style(GROUP_STYLE), title(caption)], layout=outer)


def side_panel():
    items = [
        (widget("QPushButton", "btnReadAll", [min_size(100, 45), text("读取主机信息")]), (0, 0)),
        (widget("QRadioButton", "radCont", [text("连续读取")]), (0, 1)),
        (spacer("h", 107, 20, "Expanding"), (0, 2)),
        (tile_group("groupTotal", "Total", fixed_size(TILE_GROUP_WIDTH, 150), "lay_total", 6), (1, 0, 1, 3)),
    ]
    for k in range(1, SLAVE_TILES + 1):
        group = tile_group("groupSub%d" % k, "Slave-%02d" % (k - 1),
                           [min_size(0, 140), max_size(TILE_GROUP_WIDTH, QWIDGETSIZE_MAX)], "lay_slave_%d" % k)
        items.append((group, (k + 1, 0, 1, 3)))
    contents = widget("QWidget", "scrollAreaWidgetContents",
                      [("geometry", Rect(0, 0, 311, 2800))],
                      layout=layout("QGridLayout", "gridLayout_6", items))
    return widget("QScrollArea", "scrollArea",
                  [min_size(SIDE_PANEL_WIDTH, 0), max_size(SIDE_PANEL_WIDTH, QWIDGETSIZE_MAX),
                   ("widgetResizable", Bool(True))],
                  children=[contents])


def hide_button():
    return widget("QToolButton", "btnHide", [
        fixed_size(30, 300), text(""), ("icon", Icon(":/Image/left.png", QRC)),
        ("iconSize", Size(20, 300)), ("checkable", Bool(False)), ("autoRepeat", Bool(False)),
        ("autoExclusive", Bool(False)), ("arrowType", Enum("Qt::RightArrow"))])


def parameter_bar():
    items = []
    for column, (name, caption, width) in enumerate(PARAM_BUTTONS):
        items.append((widget("QPushButton", name, [min_size(width, 40), style('font: 16px "黑体";'),
                                                   text(caption)]), (0, column)))
    items.append((widget("QProgressBar", "progress_writeAll", [min_size(0, 30), ("value", Num(24))]),
                  (0, len(PARAM_BUTTONS))))
    return widget("QWidget", "widget", layout=layout("QGridLayout", "gridLayout_7", items))


def central_widget():
    grid = layout("QGridLayout", "gridLayout_34", [
        (nav_panel(), (0, 0, 3, 1)),
        # The page stack comes before the connection bar so that its current
        # page is set first at the end of setupUi.
        (page_stack(), (1, 1)),
        (connection_bar(), (0, 1, 1, 2)),
        (side_panel(), (1, 2)),
        (hide_button(), (1, 3)),
        (parameter_bar(), (2, 1)),
    ])
    contents = widget("QWidget", "scrollAreaWidgetContents_2", [("geometry", Rect(0, 0, 1318, 800))],
                      layout=grid)
    scroll = widget("QScrollArea", "scrollArea_2",
                    [("frameShape", Enum("QFrame::NoFrame")), ("widgetResizable", Bool(True))],
                    children=[contents])
    return widget("QWidget", "centralwidget",
                  layout=layout("QGridLayout", "gridLayout_28", [(scroll, (0, 0))], margins=3))


def menu_bar():
    sub = menu(SUBMENU[0], SUBMENU[1], SUBMENU[2])
    menus = [menu(name, caption, entries, [sub] if name == "menu" else [])
             for name, caption, entries in MENUS]
    bar = widget("QMenuBar", "menubar", [("geometry", Rect(0, 0, 1324, 23))], children=menus)
    add_actions(bar, [name for name, _, _ in MENUS])
    return bar


def main():
    window = widget("QMainWindow", "Window_Main", [
        ("geometry", Rect(0, 0, 1324, 850)), min_size(700, 500), ("font", Font("黑体")),
        ("windowTitle", Str("Window_Main")), style('font: 13px "黑体";')])
    window.append(central_widget())
    window.append(menu_bar())
    window.append(widget("QStatusBar", "statusbar"))
    for name, caption, checkable in ACTIONS:
        window.append(action(name, caption, checkable, notr=caption in LANGUAGE_NAMES))
    write_form(os.path.join(ROOT, "forms", "window_main.ui"), "Window_Main", window, resources=[QRC])


if __name__ == "__main__":
    main()
