#!/usr/bin/python3
"""Writes forms/gatewayForm.ui, the designer form of the gateway device page.

The form holds 1,034 lamps in irregularly named grids, far too many to keep
by hand in Designer, so the form is generated from the name tables below and
the generated file is committed. Run it again after changing a table:

    /usr/bin/python3 tools/gatewayform/gen_gatewayform.py [-o OUTPUT]

Without -o it rewrites forms/gatewayForm.ui of this source tree; "-o -"
writes to standard output. The output depends on nothing but this file, so
two runs give the same bytes. Standard library only.

uic turns the form into a single setupUi() of some 13,000 lines; with the
sanitizers on, instrumenting it takes the compiler about ten minutes and
gigabytes of memory. Code that includes ui_gatewayForm.h therefore compiles
that one function without instrumentation:

    #define setupUi __attribute__((no_sanitize("address", "undefined"))) setupUi
    #include "ui_gatewayForm.h"
    #undef setupUi
"""

import argparse
import collections
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'formgen'))
from uixml import COMMENT, Element, document  # noqa: E402

FORM = 'gatewayForm'

# ---------------------------------------------------------------------------
# Tables of the form
# ---------------------------------------------------------------------------

# Top row: object, text, tool tip, status tip and What's This, icon, enabled.
TOOL_BUTTONS = [
    ('toolButton_role', 'Role', 'User Roles', 'Role',
     ':/resource/icons8-roles.png', True),
    ('toolButton_subscribe', 'Subs', 'SIP Subscribers', 'Subscribers',
     ':/resource/icons8-subscriber.png', True),
    ('toolButton_reloadSIP', 'Reload SIP Subscrib', 'Reload SIP subscribers',
     'Reload SIP subscribers', ':/resource/reload-subsrib.png', True),
    ('toolButton_confirm', '...', 'Confirm all notification events',
     'Confirm all notification events', ':/resource/icons8-confirm-40.png', False),
    ('toolButton_WEB', '...', 'WEB interface', 'WEB interface',
     ':/resource/icons8-www-40.png', True),
]

# Pages of tabDeviceWidget in index order: object, title, tab icon, layout.
PAGES = [
    ('tab', 'Device Parameters', None, 'verticalLayout_3'),
    ('tabCTS', 'E1 Interface', None, 'verticalLayout_4'),
    ('tabWidgetPage3', 'TDM Interface', None, 'verticalLayout_6'),
    ('tabWidgetPage4', 'SIP Interface', None, 'verticalLayout_7'),
    ('tab_lost_conn', '', ':/resource/icons8-monitor_red_x-40.png', 'gridLayout_11'),
]
CURRENT_PAGE = 2

# Device parameters, rows 1 and 2: (caption object, caption, value object, value).
DEVICE_ROW_1 = [
    ('label_8', 'Device type:', 'label_9', 'Digital VoIP gateway'),
    ('label_2', 'IP address:', 'label_3', '0:0:0:0'),
    ('label_4', 'S/N:', 'label_5', 'XX:XX:XX:XX:XX:XX'),
]
DEVICE_ROW_2 = [
    ('label_6', 'Firmware version:', 'label_7', 'X.X'),
]
# Captions of rows 1 and 2 that keep the default minimum and maximum size.
DEVICE_ROW_UNBOUNDED = {'label_8', 'label_2', 'label_4'}

# Group boxes of the device parameters:
# group box, grid, title, value font ('bold', 'normal' or None for the
# group's own), value texts translatable, rows (row, caption object,
# caption, value object, initial value).
GROUP_STATISTICS = ('groupBox_5', 'gridLayout_3', 'Statistics', 'bold', True, [
    (0, 'label50_t', 'Success calls:', 'label50_d', '- '),
    (1, 'label51_t', 'Normal calls:', 'label51_d', '- '),
    (2, 'label52_t', 'Fail calls:', 'label52_d', '- '),
    (3, 'labelUpTime_t', 'Up Time:', 'labelUpTime_d', '--:--:--'),
    (5, 'labelCpuLoad_t', 'CPU load:', 'labelCpuLoad_d', '-'),
])
GROUP_MEMORY = ('groupBox_6', 'gridLayout_4', 'Memory', 'normal', True, [
    (0, 'label58_t', 'Total Memory:', 'label58_d', '- '),
    (1, 'label59_t', 'Free Memory:', 'label59_d', '- '),
    (2, 'label510_t', 'Total Memory on SD:', 'label510_d', '- '),
    (3, 'label511_t', 'Used Memory on SD:', 'label511_d', '- '),
])
GROUP_MEDIACORE = ('groupBox_Mediacore', 'gridLayout_5', 'Mediacore', None, False, [
    (0, 'label512_t', 'Media Core 0:', 'label512_d', '-'),
    (1, 'label513_t', 'Media Core 1:', 'label513_d', '-'),
])
GROUP_TEMPERATURE = ('groupBox_8', 'gridLayout_6', 'Temperature', 'normal', True, [
    (0, 'label514_t', 'Media Core 0:', 'label514_d', '- '),
    (1, 'label515_t', 'Media Core 1:', 'label515_d', '- '),
    (2, 'label516_t', 'Input Air:', 'label516_d', '- '),
    (3, 'label517_t', 'CPU temperature:', 'label517_d', '- '),
])
GROUP_ETHERNET = ('groupBox_Ethernet', 'gridLayout_7', 'Ethernet', None, True, [
    (0, 'label518_t', 'LAN 0:', 'label518_d', '- '),
    (1, 'label519_t', 'LAN 1:', 'label519_d', '- '),
])
STATISTICS_LABEL_MAX_HEIGHT = 20
STATISTICS_SPACER_ROW = 6

# E1 page -------------------------------------------------------------------
E1_PORTS = 16
# Header labels of row 0, in port order 0 to 15 (texts "0" to "15").
E1_HEADER_NAMES = [
    'label_79', 'label_77', 'label_78', 'label_80', 'label_73', 'label_76',
    'label_75', 'label_74', 'label_85', 'label_86', 'label_84', 'label_71',
    'label_83', 'label_81', 'label_82', 'label_72',
]
# Rows 1 and 2: caption object, caption, lamp name prefix.
E1_ROWS = [
    ('label_169', 'E1 status:', 'chnE1_'),
    ('label_170', 'D-channel status:', 'chnD_'),
]
# E1 legend, grid of 2 x 8: (row, lamp column, lamp, colour the page paints,
# text label, text, translatable).
E1_LEGEND = [
    (0, 0, 'chn1_407', (0, 255, 0), 'label_45', 'E1 Up', False),
    (0, 2, 'chn1_197', (255, 0, 0), 'label_68', 'E1 Down (LOSS)', False),
    (0, 4, 'chn1_198', (198, 255, 198), 'label_167', 'D-Channel Up', False),
    (0, 6, 'chn1_405', (206, 206, 206), 'label_168', 'Not Used', True),
    (1, 0, 'chn1_408', (148, 0, 0), 'label_70', 'E1 Reset', False),
    (1, 2, 'chn1_196', (255, 97, 99), 'label_69', 'E1 Down (AISS|RAIS)', False),
    (1, 4, 'chn1_195', (255, 243, 115), 'label_166', 'D-Channel Down', False),
    (1, 6, 'chn1_406', (255, 255, 255), 'label_165', 'Not Installed', True),
]

# TDM page ------------------------------------------------------------------
TDM_LINKS = 16
TDM_SLOTS = 32
# TDM legend, left to right: lamp, colour the page paints, text label, text.
TDM_LEGEND = [
    ('chn1_21', (198, 255, 198), 'label_21', 'Idle'),
    ('chn1_22', (0, 255, 0), 'label_22', 'Active'),
    ('chn1_23', (255, 0, 0), 'label_23', 'Block'),
    ('chn1_24', (255, 243, 115), 'label_24', 'Busy'),
    ('chn1_25', (156, 0, 255), 'label_25', 'Sync'),
    ('chn1_26', (0, 255, 255), 'label_26', 'Signal'),
    ('chn1_27', (206, 206, 206), 'label_27', 'Not Used'),
]
# Header labels of row 0: timeslots 0 to 15 are label_<29 + t>, 16 to 31
# follow this list.
TDM_HEADER_NAMES = ['label_%d' % (29 + t) for t in range(16)] + [
    'label_90', 'label_94', 'label_102', 'label_100', 'label_97', 'label_99',
    'label_96', 'label_92', 'label_101', 'label_103', 'label_98', 'label_104',
    'label_91', 'label_93', 'label_95', 'label_89',
]
# Row captions of column 0, PCM-0 to PCM-15.
TDM_CAPTION_NAMES = (['label_28']
                     + ['label_%d' % n for n in range(46, 57)]
                     + ['label_%d' % n for n in range(58, 62)])
# Timeslot lamps: (link, first timeslot, last timeslot, names). Names are a
# list, or a function of the timeslot.
TDM_LAMP_RUNS = [
    (0, 0, 15, lambda t: 'chn1_%d' % (28 + t)),
    (0, 16, 31, ['chn1_93', 'chn1_102', 'chn1_92', 'chn1_100', 'chn1_88',
                 'chn1_87', 'chn1_99', 'chn1_98', 'chn1_96', 'chn1_101',
                 'chn1_89', 'chn1_90', 'chn1_91', 'chn1_95', 'chn1_94',
                 'chn1_97']),
    (1, 0, 15, lambda t: 'chn1_%d' % (44 + t)),
    (1, 16, 31, lambda t: 'chn1_%d' % (87 + t)),
    (2, 0, 15, lambda t: 'chn1_%d' % (60 + t)),
    (2, 16, 31, lambda t: 'chn1_%d' % (103 + t)),
    (3, 0, 10, lambda t: 'chn1_%d' % (76 + t)),
    (3, 11, 31, lambda t: 'chn1_%d' % (124 + t)),
    (4, 0, 31, lambda t: 'chn1_%d' % (156 + t)),
] + [(r, 0, 31, (lambda r: lambda t: 'chn%d_%d' % (r + 3, t))(r)) for r in range(5, 12)] \
  + [(r, 0, 31, (lambda r: lambda t: 'chn%d_%d' % (r + 4, t))(r)) for r in range(12, 16)]
TDM_COUNTER = ('label_TDMcnt', 'free: 0  busy: 0  active: 0  block: 0', 110)

# SIP page ------------------------------------------------------------------
SIP_CORES = 12
SIP_CHANNELS = 39
SIP_LEGEND = [
    ('chn1_188', (198, 255, 198), 'label_57', 'Idle'),
    ('chn1_189', (0, 255, 0), 'label_62', 'Active G.711'),
    ('chn1_190', (0, 144, 0), 'label_63', 'Active G.729'),
    ('chn1_191', (255, 0, 0), 'label_64', 'Block'),
    ('chn1_192', (255, 243, 115), 'label_65', 'Busy'),
    ('chn1_193', (0, 255, 255), 'label_66', 'Test'),
    ('chn1_194', (206, 206, 206), 'label_67', 'Not Used'),
]
SIP_COUNTER = ('label_SIPcnt', 'free: 468  busy: 0    active: 0    block: 0', 25)


def sip_header_name(c):
    return 'label4_%d' % c


def sip_caption_name(k):
    return 'label4%d_0' % k


def sip_lamp_name(k, c):
    return 'chn4%d_%d' % (k, c)


# Connections: sender, signal, slot of the page.
CONNECTIONS = [
    ('toolButton_confirm', 'clicked()', 'on_acknowledgeClicked()'),
    ('toolButton_WEB', 'clicked()', 'on_formOpenWeb()'),
    ('toolButton_subscribe', 'clicked()', 'sltSIPSubscriber()'),
    ('toolButton_role', 'clicked()', 'sltAdminRole()'),
    ('toolButton_reloadSIP', 'clicked()', 'sltReloadSIPsubscrib()'),
    ('pushButton_AckLostConn', 'clicked()', 'sltAcknowlageLostConnGateway()'),
    ('tabDeviceWidget', 'currentChanged(int)', 'tabSelected(int)'),
]

# Sizes of lamps.
LAMP_FIXED = (18, 18)
LAMP_MIN = (18, 18)
LAMP_MAX = (200, 200)
CHANNEL_GRID_SPACING = 3

# What the finished form must hold, checked before anything is written.
EXPECTED_CLASSES = {
    'Indicator': 1034, 'QLabel': 186, 'QGroupBox': 9, 'QToolButton': 5,
    'QPushButton': 1, 'QTabWidget': 1, 'QWidget': 5, 'QVBoxLayout': 7,
    'QHBoxLayout': 15, 'QGridLayout': 11, 'spacer': 41,
}

# ---------------------------------------------------------------------------
# A small XML model in the layout Designer writes
# ---------------------------------------------------------------------------


Node = Element


def leaf(tag, text):
    return Node(tag, text=str(text))


def prop(name, value, stdset=True):
    attrs = [('name', name)] if stdset else [('name', name), ('stdset', '0')]
    return Node('property', attrs, [value])


def string(text, translatable=True):
    return Node('string', [] if translatable else [('notr', 'true')], text=text)


def size(w, h):
    return Node('size', children=[leaf('width', w), leaf('height', h)])


def font(pointsize=None, bold=None, family=None):
    children = []
    if family is not None:
        children.append(leaf('family', family))
    if pointsize is not None:
        children.append(leaf('pointsize', pointsize))
    if bold is not None:
        children.append(leaf('weight', 75 if bold else 50))
        children.append(leaf('bold', 'true' if bold else 'false'))
    return Node('font', children=children)


def size_policy(hor, ver, hstretch=0, vstretch=0):
    return Node('sizepolicy', [('hsizetype', hor), ('vsizetype', ver)],
                [leaf('horstretch', hstretch), leaf('verstretch', vstretch)])


def iconset(path):
    return Node('iconset', children=[leaf('normaloff', path)])


def color(rgb, alpha=255):
    r, g, b = rgb
    return Node('color', [('alpha', alpha)],
                [leaf('red', r), leaf('green', g), leaf('blue', b)])


ALIGN_CENTER = 'Qt::AlignCenter'
ALIGN_RIGHT = 'Qt::AlignRight|Qt::AlignTrailing|Qt::AlignVCenter'
ALIGN_LEFT = 'Qt::AlignLeading|Qt::AlignLeft|Qt::AlignVCenter'

# Properties in the order Designer and uic use them.
PROPERTY_ORDER = ['enabled', 'geometry', 'sizePolicy', 'minimumSize', 'maximumSize',
                  'palette', 'font', 'windowTitle', 'toolTip', 'statusTip',
                  'whatsThis', 'styleSheet', 'title', 'flat', 'text', 'icon',
                  'alignment', 'margin', 'elideMode', 'currentIndex']


def props(**values):
    """Property nodes in a fixed order; values are ready-made value nodes."""
    unknown = set(values) - set(PROPERTY_ORDER)
    assert not unknown, unknown
    return [prop(name, values[name]) for name in PROPERTY_ORDER if name in values]


def widget(cls, name, properties=(), layout=None, attributes=()):
    return Node('widget', [('class', cls), ('name', name)],
                list(properties) + list(attributes) + ([layout] if layout else []))


class Spacers:
    """Spacer items; their names only have to be unique."""

    def __init__(self):
        self.count = {'Qt::Horizontal': 0, 'Qt::Vertical': 0}

    def make(self, orientation, w, h):
        self.count[orientation] += 1
        base = 'horizontalSpacer' if orientation == 'Qt::Horizontal' else 'verticalSpacer'
        n = self.count[orientation]
        name = base if n == 1 else '%s_%d' % (base, n)
        return Node('spacer', [('name', name)], [
            prop('orientation', leaf('enum', orientation)),
            prop('sizeHint', size(w, h), stdset=False),
        ])

    def h(self, w, h):
        return self.make('Qt::Horizontal', w, h)

    def v(self, w, h):
        return self.make('Qt::Vertical', w, h)


SPACERS = Spacers()


def box(cls, name, items, properties=(), stretch=None):
    attrs = [('class', cls), ('name', name)]
    if stretch:
        attrs.append(('stretch', ','.join(str(s) for s in stretch)))
    return Node('layout', attrs, list(properties) + [Node('item', children=[i]) for i in items])


def hbox(name, items, properties=(), stretch=None):
    return box('QHBoxLayout', name, items, properties, stretch)


def vbox(name, items, properties=(), stretch=None):
    return box('QVBoxLayout', name, items, properties, stretch)


def grid(name, cells, properties=(), rowstretch=None):
    """cells: {(row, column): node} or {(row, column, colspan): node}; written
    in row-major order."""
    attrs = [('class', 'QGridLayout'), ('name', name)]
    if rowstretch:
        attrs.append(('rowstretch', ','.join(str(s) for s in rowstretch)))
    items = []
    for key in sorted(cells):
        row, col = key[0], key[1]
        item_attrs = [('row', row), ('column', col)]
        if len(key) > 2:
            item_attrs.append(('colspan', key[2]))
        items.append(Node('item', item_attrs, [cells[key]]))
    return Node('layout', attrs, list(properties) + items)


def label(name, text, translatable=True, **properties):
    return widget('QLabel', name, props(text=string(text, translatable), **properties))


def fixed_lamp(name):
    return widget('Indicator', name, props(minimumSize=size(*LAMP_FIXED),
                                            maximumSize=size(*LAMP_FIXED)))


def channel_lamp(name):
    return widget('Indicator', name, props(sizePolicy=size_policy('Preferred', 'Preferred'),
                                            minimumSize=size(*LAMP_MIN),
                                            maximumSize=size(*LAMP_MAX)))


def legend_note(rgb):
    return Node(COMMENT, text=' painted by the page: %d, %d, %d ' % rgb)


BOLD = font(bold=True)
NORMAL = font(bold=False)
BOLD_10 = font(pointsize=10, bold=True)
NORMAL_10 = font(pointsize=10, bold=False)

# ---------------------------------------------------------------------------
# The form
# ---------------------------------------------------------------------------


def top_row():
    items = [label('label', 'Device', font=BOLD_10)]
    for name, text, tip, status, icon, enabled in TOOL_BUTTONS:
        values = dict(sizePolicy=size_policy('Preferred', 'Preferred'),
                      toolTip=string(tip), statusTip=string(status),
                      whatsThis=string(status), text=string(text), icon=iconset(icon))
        if not enabled:
            values['enabled'] = leaf('bool', 'false')
        items.append(widget('QToolButton', name, props(**values)))
    return hbox('horizontalLayout_10', items, stretch=[1] + [0] * len(TOOL_BUTTONS))


def device_row_labels(rows, spacer):
    """Caption and value pairs, each followed by a spacer from spacer()."""
    items = []
    for caption_name, caption, value_name, value in rows:
        for name, text, bold in ((caption_name, caption, True), (value_name, value, False)):
            values = dict(sizePolicy=size_policy('Preferred', 'Preferred'),
                          font=BOLD if bold else NORMAL)
            if name not in DEVICE_ROW_UNBOUNDED:
                values.update(minimumSize=size(0, 0), maximumSize=size(1000, 1000))
            items.append(label(name, text, **values))
        items.append(spacer())
    return items


def device_group(table, flat=None):
    box_name, grid_name, title, value_font, values_translatable, rows = table
    statistics = table is GROUP_STATISTICS
    extra = dict(maximumSize=size(16777215, STATISTICS_LABEL_MAX_HEIGHT)) if statistics else {}
    value_fonts = {'bold': BOLD, 'normal': NORMAL, None: None}
    cells = {}
    for row, caption_name, caption, value_name, value in rows:
        cells[(row, 0)] = label(caption_name, caption, font=NORMAL, **extra)
        value_props = dict(alignment=leaf('set', ALIGN_RIGHT), **extra)
        if value_fonts[value_font] is not None:
            value_props['font'] = value_fonts[value_font]
        cells[(row, 1)] = label(value_name, value, values_translatable, **value_props)
    if statistics:
        cells[(STATISTICS_SPACER_ROW, 0)] = SPACERS.v(20, 40)
    box_props = dict(font=BOLD_10, title=string(title))
    if flat is not None:
        box_props['flat'] = leaf('bool', 'true' if flat else 'false')
    return widget('QGroupBox', box_name, props(**box_props), grid(grid_name, cells))


def page_parameters(name, layout_name):
    row1 = hbox('horizontalLayout_21', device_row_labels(DEVICE_ROW_1, lambda: SPACERS.h(1, 0)))
    row2 = hbox('horizontalLayout_7', device_row_labels(DEVICE_ROW_2, lambda: SPACERS.h(40, 20)))
    groups = hbox('horizontalLayout_22', [
        device_group(GROUP_STATISTICS),
        vbox('verticalLayout_2', [device_group(GROUP_MEMORY),
                                  device_group(GROUP_MEDIACORE, flat=False)]),
        vbox('verticalLayout', [device_group(GROUP_TEMPERATURE),
                                device_group(GROUP_ETHERNET)]),
    ])
    description = widget('QGroupBox', 'groupBox_Descrpt',
                         props(font=BOLD_10, title=string('Description')),
                         grid('gridLayout', {(0, 0): label('label_Descrpt', 'TextLabel',
                                                           font=NORMAL)}))
    layout = vbox(layout_name, [row1, row2, groups, description, SPACERS.v(20, 10)],
                  properties=[prop('spacing', leaf('number', 10)),
                              prop('topMargin', leaf('number', 10))])
    return layout


def legend_box(name, layout):
    return widget('QGroupBox', name, props(font=BOLD_10, title=string('Legend')), layout)


def centred(layout_name, content):
    """A row with the content between two 1 x 0 spacers."""
    return hbox(layout_name, [SPACERS.h(1, 0), content, SPACERS.h(1, 0)])


def legend_row(layout_name, table):
    items = []
    for i, (lamp, rgb, text_name, text) in enumerate(table):
        if i:
            items.append(SPACERS.h(13, 20))
        lamp_node = fixed_lamp(lamp)
        lamp_node.children.insert(0, legend_note(rgb))
        items.append(lamp_node)
        items.append(label(text_name, text, font=NORMAL_10))
    return hbox(layout_name, items)


def header_label(name, text, **properties):
    return label(name, text, False, alignment=leaf('set', ALIGN_CENTER), **properties)


def counter_row(layout_name, counter):
    name, text, spacer_width = counter
    return hbox(layout_name, [SPACERS.h(spacer_width, 20),
                              label(name, text, margin=leaf('number', 10)),
                              SPACERS.h(spacer_width, 20)])


def channel_page_props():
    return props(sizePolicy=size_policy('Expanding', 'Expanding', 1, 1))


def page_e1(layout_name):
    legend_cells = {}
    for row, col, lamp, rgb, text_name, text, translatable in E1_LEGEND:
        lamp_node = fixed_lamp(lamp)
        lamp_node.children.insert(0, legend_note(rgb))
        legend_cells[(row, col)] = lamp_node
        legend_cells[(row, col + 1)] = label(text_name, text, translatable,
                                             font=NORMAL_10, alignment=leaf('set', ALIGN_LEFT))
    legend = legend_box('groupBox_2', grid('gridLayout_2', legend_cells))

    cells = {}
    for p, name in enumerate(E1_HEADER_NAMES):
        cells[(0, p + 1)] = header_label(name, str(p))
    for r, (caption_name, caption, prefix) in enumerate(E1_ROWS, start=1):
        cells[(r, 0)] = label(caption_name, caption)
        for p in range(E1_PORTS):
            cells[(r, p + 1)] = fixed_lamp('%s%d' % (prefix, p))
    return vbox(layout_name, [
        centred('horizontalLayout_25', legend),
        centred('horizontalLayout_24', grid('gridLayout_8', cells)),
        SPACERS.v(5, 10),
    ])


def tdm_lamp_names():
    names = {}
    for link, first, last, source in TDM_LAMP_RUNS:
        for t in range(first, last + 1):
            name = source[t - first] if isinstance(source, list) else source(t)
            assert (link, t) not in names, (link, t)
            names[(link, t)] = name
    assert len(names) == TDM_LINKS * TDM_SLOTS
    return names


def page_tdm(layout_name):
    legend = legend_box('groupBox_3', legend_row('horizontalLayout', TDM_LEGEND))
    lamps = tdm_lamp_names()
    cells = {}
    for t, name in enumerate(TDM_HEADER_NAMES):
        cells[(0, t + 1)] = header_label(name, str(t),
                                         sizePolicy=size_policy('Preferred', 'Preferred'),
                                         maximumSize=size(200, 200))
    for r, name in enumerate(TDM_CAPTION_NAMES):
        cells[(r + 1, 0)] = label(name, 'PCM-%d' % r, False,
                                  sizePolicy=size_policy('Preferred', 'Preferred'),
                                  minimumSize=size(0, 0), maximumSize=size(300, 300))
        for t in range(TDM_SLOTS):
            cells[(r + 1, t + 1)] = channel_lamp(lamps[(r, t)])
    grid_node = grid('gridLayout_9', cells,
                     [prop('spacing', leaf('number', CHANNEL_GRID_SPACING))])
    return vbox(layout_name, [
        centred('horizontalLayout_2', legend),
        centred('horizontalLayout_3', grid_node),
        counter_row('horizontalLayout_11', TDM_COUNTER),
        SPACERS.v(20, 10),
    ])


def page_sip(layout_name):
    legend = legend_box('groupBox_4', legend_row('horizontalLayout_4', SIP_LEGEND))
    cells = {}
    for c in range(SIP_CHANNELS):
        cells[(0, c + 1)] = header_label(sip_header_name(c), str(c),
                                         minimumSize=size(0, 0), maximumSize=size(300, 300))
    for k in range(SIP_CORES):
        cells[(k + 1, 0)] = label(sip_caption_name(k), 'DSP core-%d' % k, False,
                                  minimumSize=size(0, 0), maximumSize=size(300, 300))
        for c in range(SIP_CHANNELS):
            cells[(k + 1, c + 1)] = channel_lamp(sip_lamp_name(k, c))
    grid_node = grid('gridLayout_10', cells,
                     [prop('spacing', leaf('number', CHANNEL_GRID_SPACING))])
    return vbox(layout_name, [
        centred('horizontalLayout_6', legend),
        centred('horizontalLayout_5', grid_node),
        counter_row('horizontalLayout_8', SIP_COUNTER),
        SPACERS.v(0, 50),
    ])


def lost_palette():
    def role(name, rgb, alpha=255, style='SolidPattern'):
        return Node('colorrole', [('role', name)],
                    [Node('brush', [('brushstyle', style)], [color(rgb, alpha)])])

    def group(tag, text_rgb, window_text_rgb):
        return Node(tag, children=[
            role('WindowText', window_text_rgb),
            role('Text', text_rgb),
            role('PlaceholderText', (0, 0, 0), 128, 'NoBrush'),
        ])
    return Node('palette', children=[
        group('active', (0, 0, 0), (255, 0, 0)),
        group('inactive', (0, 0, 0), (255, 0, 0)),
        group('disabled', (120, 120, 120), (120, 120, 120)),
    ])


def page_lost(layout_name):
    message = label('label_87', 'Connection to device lost!', palette=lost_palette(),
                    font=font(pointsize=10, bold=True, family='MS Shell Dlg 2'))
    ok = widget('QPushButton', 'pushButton_AckLostConn', props(text=string('Ok')))
    return grid(layout_name, {
        (0, 1, 2): SPACERS.v(20, 40),
        (1, 0): SPACERS.h(375, 20),
        (1, 1, 2): message,
        (1, 3): SPACERS.h(375, 20),
        (2, 1, 2): ok,
        (3, 1, 2): SPACERS.v(20, 1),
    }, rowstretch=[0, 0, 0, 1])


def tab_widget():
    pages = []
    for index, (name, title, icon, layout_name) in enumerate(PAGES):
        if index == 0:
            layout, properties = page_parameters(name, layout_name), []
        elif index == 1:
            layout, properties = page_e1(layout_name), channel_page_props()
        elif index == 2:
            layout, properties = page_tdm(layout_name), channel_page_props()
        elif index == 3:
            layout, properties = page_sip(layout_name), channel_page_props()
        else:
            layout, properties = page_lost(layout_name), []
        attributes = []
        if icon:
            attributes.append(Node('attribute', [('name', 'icon')], [iconset(icon)]))
        attributes.append(Node('attribute', [('name', 'title')], [string(title)]))
        pages.append(widget('QWidget', name, properties, layout, attributes))
    tabs = widget('QTabWidget', 'tabDeviceWidget', props(
        font=NORMAL_10, styleSheet=string('', False),
        elideMode=leaf('enum', 'Qt::ElideLeft'),
        currentIndex=leaf('number', CURRENT_PAGE)))
    tabs.children.extend(pages)
    return tabs


def form():
    root = widget('QWidget', FORM, props(
        geometry=Node('rect', children=[leaf('x', 0), leaf('y', 0),
                                        leaf('width', 987), leaf('height', 590)]),
        sizePolicy=size_policy('Minimum', 'Minimum'),
        minimumSize=size(0, 0), maximumSize=size(10000, 10000),
        font=font(pointsize=10), windowTitle=string('Form')),
        vbox('verticalLayout_5', [top_row(), hbox('horizontalLayout_9', [tab_widget()])]))

    custom = Node('customwidgets', children=[Node('customwidget', children=[
        leaf('class', 'Indicator'), leaf('extends', 'QWidget'), leaf('header', 'indicator.h'),
        leaf('container', 0)])])
    connections = Node('connections', children=[
        Node('connection', children=[leaf('sender', sender), leaf('signal', signal),
                                     leaf('receiver', FORM), leaf('slot', slot)])
        for sender, signal, slot in CONNECTIONS])
    slots = Node('slots', children=[leaf('slot', slot) for _, _, slot in CONNECTIONS])
    return Node('ui', [('version', '4.0')],
                [leaf('class', FORM), root, custom, Node('resources'), connections, slots])


# ---------------------------------------------------------------------------
# Checks and output
# ---------------------------------------------------------------------------


def walk(node):
    yield node
    for child in node.children:
        yield from walk(child)


def check(ui):
    """Fails loudly when the tables no longer give the form's fixed shape."""
    classes = collections.Counter()
    names = collections.Counter()
    root = next(n for n in ui.children if n.tag == 'widget')
    for node in walk(ui):
        if node is root:
            continue  # the page widget itself is not built by the form
        if node.tag in ('widget', 'layout'):
            attrs = dict(node.attrs)
            classes[attrs['class']] += 1
            names[attrs['name']] += 1
        elif node.tag == 'spacer':
            classes['spacer'] += 1
            names[dict(node.attrs)['name']] += 1
    problems = []
    for cls, expected in EXPECTED_CLASSES.items():
        if classes[cls] != expected:
            problems.append('%s: %d, expected %d' % (cls, classes[cls], expected))
    unexpected = set(classes) - set(EXPECTED_CLASSES)
    if unexpected:
        problems.append('unexpected classes: %s' % sorted(unexpected))
    duplicates = sorted(n for n, c in names.items() if c > 1)
    if duplicates:
        problems.append('duplicate object names: %s' % duplicates)
    chn1 = sorted(int(n[5:]) for n in names if n.startswith('chn1_'))
    timeslots = [n for n in chn1 if 28 <= n <= 187]
    if timeslots != list(range(28, 188)):
        problems.append('chn1_28 to chn1_187 are not each used once')
    legend = [n for n in chn1 if not 28 <= n <= 187]
    if legend != list(range(21, 28)) + list(range(188, 199)) + list(range(405, 409)):
        problems.append('legend lamp names out of their ranges: %s' % legend)
    if 'chn15_0' in names:
        problems.append('prefix chn15_ must not be used')
    if SIP_COUNTER[1].split()[1] != str(SIP_CORES * SIP_CHANNELS):
        problems.append('SIP counter does not announce every SIP lamp as free')
    return problems


def generate():
    ui = form()
    problems = check(ui)
    if problems:
        raise SystemExit('gen_gatewayform: ' + '; '.join(problems))
    return document(ui)


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.normpath(os.path.join(here, '..', '..', 'forms', FORM + '.ui'))
    parser = argparse.ArgumentParser(description='Write the gateway page form.')
    parser.add_argument('-o', '--output', default=default,
                        help='file to write, "-" for standard output (default: %(default)s)')
    args = parser.parse_args(argv)
    data = generate().encode('utf-8')
    if args.output == '-':
        sys.stdout.buffer.write(data)
    else:
        with open(args.output, 'wb') as f:
            f.write(data)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
