#!/usr/bin/python3
"""Writes forms/XolForm.ui, the designer form of the XOL controller page.

The form holds some 660 widgets on ten pages, many of them in long runs of
alike rows, far too many to write or check by hand, so the form is generated
from the tables below and the generated file is committed. Run it again
after changing a table:

    /usr/bin/python3 tools/xolform/gen_xolform.py [-o OUTPUT]

Without -o it rewrites forms/XolForm.ui of this source tree; "-o -" writes to
standard output. The output depends on nothing but this file, so two runs
give the same bytes. Standard library only.

Never save the form from Designer: it reorders layout items and properties,
while the order in which uic creates the widgets is the default keyboard
focus order of the page, and the page relies on it.

Conventions of the tables:
  * Children are listed in the order in which the form creates them; a grid
    item carries its cell as at(row, column[, rows, columns]). Where a table
    is kept in visual order, the creation order is a separate list
    (see created()).
  * Sizes are width x height; MAX (16777215) is the toolkit's "no limit".
  * F8B is 8 pt bold, F8 and F10 are 8 and 10 pt explicitly not bold; a
    widget without a font inherits its parent's.
  * text('') sets an empty text in the retranslation pass; a widget without
    text() gets none.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'formgen'))
from uixml import Element, document  # noqa: E402

FORM = 'XolForm'
MAX = 16777215

# ---------------------------------------------------------------------------
# XML model and writer
# ---------------------------------------------------------------------------


E = Element


def _name_spacers(e, counters):
    """Spacers have no object name; their members get Designer's names."""
    if e.tag == 'spacer':
        orient = e.children[0].children[0].text
        base = 'horizontalSpacer' if orient == 'Qt::Horizontal' else 'verticalSpacer'
        counters[base] = counters.get(base, 0) + 1
        n = counters[base]
        e.attrs.insert(0, ('name', base if n == 1 else '%s_%d' % (base, n)))
    for c in e.children:
        _name_spacers(c, counters)


def serialise(ui):
    _name_spacers(ui, {})
    return document(ui)


# ---------------------------------------------------------------------------
# Property values
# ---------------------------------------------------------------------------


def _flat(parts):
    out = []
    for p in parts:
        if isinstance(p, E):
            out.append(p)
        else:
            out.extend(_flat(p))
    return out


def v_bool(v):
    return E('bool', text='true' if v else 'false')


def v_num(v):
    return E('number', text=str(v))


def v_double(v):
    return E('double', text='%.15f' % v)


def v_str(v, notr=False):
    return E('string', [('notr', 'true')] if notr else [], text=v)


def v_enum(v):
    return E('enum', text=v)


def v_set(v):
    return E('set', text=v)


def v_size(w, h):
    return E('size', children=[E('width', text=str(w)), E('height', text=str(h))])


def prop(name, value, stdset=True):
    attrs = [('name', name)] if stdset else [('name', name), ('stdset', '0')]
    return E('property', attrs, [value])


def attribute(name, value):
    return E('attribute', [('name', name)], [value])


def iconset(path):
    return E('iconset', text=path)


# Property helpers; each returns a list of property elements.

def enabled(v):
    return [prop('enabled', v_bool(v))]


OFF = enabled(False)  # disabled
ON = enabled(True)    # enabled, set explicitly


def policy(h, v, hstretch=0, vstretch=0):
    return [prop('sizePolicy', E('sizepolicy', [('hsizetype', h), ('vsizetype', v)], [
        E('horstretch', text=str(hstretch)), E('verstretch', text=str(vstretch))]))]


def minsize(w, h):
    return [prop('minimumSize', v_size(w, h))]


def maxsize(w, h):
    return [prop('maximumSize', v_size(w, h))]


def fixed(w, h):
    return minsize(w, h) + maxsize(w, h)


def fixed_width(w):
    return minsize(w, 0) + maxsize(w, MAX)


def basesize(w, h):
    return [prop('baseSize', v_size(w, h))]


def increment(w, h):
    return [prop('sizeIncrement', v_size(w, h))]


def font(points=None, bold=None):
    parts = []
    if points is not None:
        parts.append(E('pointsize', text=str(points)))
    if bold is not None:
        parts.append(E('weight', text='75' if bold else '50'))
        parts.append(E('bold', text='true' if bold else 'false'))
    return [prop('font', E('font', children=parts))]


F8B = font(8, True)
F8 = font(8, False)
F10 = font(10, False)


def palette_window_text(rgb):
    """Window text `rgb` when active and inactive, grey when disabled."""
    def group(tag, colour):
        r, g, b = colour
        return E(tag, children=[E('colorrole', [('role', 'WindowText')], [
            E('brush', [('brushstyle', 'SolidPattern')], [
                E('color', [('alpha', '255')], [
                    E('red', text=str(r)), E('green', text=str(g)), E('blue', text=str(b))])])])])
    return [prop('palette', E('palette', children=[
        group('active', rgb), group('inactive', rgb), group('disabled', (120, 120, 120))]))]


def text(t):
    return [prop('text', v_str(t))]


def plain_text(t):
    """A text set once in the build, outside the translation."""
    return [prop('text', v_str(t, notr=True))]


def tips(t):
    """Tool tip and status tip."""
    return [prop('toolTip', v_str(t)), prop('statusTip', v_str(t))]


def title(t):
    return [prop('title', v_str(t))]


def icon(path):
    return [prop('icon', iconset(path))]


def align(flags):
    return [prop('alignment', v_set(flags))]


RIGHT = align('Qt::AlignRight|Qt::AlignTrailing|Qt::AlignVCenter')
LEFT = align('Qt::AlignLeading|Qt::AlignLeft|Qt::AlignVCenter')
CENTRE = align('Qt::AlignCenter')
LTR = [prop('layoutDirection', v_enum('Qt::LeftToRight'))]
RTL = [prop('layoutDirection', v_enum('Qt::RightToLeft'))]
RO = [prop('readOnly', v_bool(True))]
CHECKABLE = [prop('checkable', v_bool(True))]
YELLOW = [prop('styleSheet', v_str('background-color: rgb(255, 255, 219);', notr=True))]
PADDED = [prop('styleSheet', v_str('padding-left: 10px\n', notr=True))]
NO_STYLE = [prop('styleSheet', v_str('', notr=True))]
PASSWORD = [prop('echoMode', v_enum('QLineEdit::Password'))]
NORMAL_ECHO = [prop('echoMode', v_enum('QLineEdit::Normal'))]
NOT_EDITABLE = [prop('editable', v_bool(False))]
NO_PLACEHOLDER = [prop('placeholderText', v_str(''))]
NO_FRAME = [prop('frameShape', v_enum('QFrame::NoFrame'))]
RAISED = [prop('frameShadow', v_enum('QFrame::Raised'))]


def maxlen(n):
    return [prop('maxLength', v_num(n))]


def number(name, v):
    return [prop(name, v_num(v))]


def flag(name, v):
    return [prop(name, v_bool(v))]


def enum(name, v):
    return [prop(name, v_enum(v))]


# ---------------------------------------------------------------------------
# Widgets, layouts, spacers
# ---------------------------------------------------------------------------


def W(cls, name, *props, layout=None, items=None, attrs=(), children=(), columns=None,
      container=True):
    """A widget. `items` are combo box item texts, `columns` the horizontal
    header items of a table widget as (text, props). A plain QWidget with a
    layout is marked native unless `container` is false (the form itself,
    pages, scroll contents): uic would otherwise take it for a Designer
    layout widget and zero its layout's margins."""
    node = E('widget', [('class', cls), ('name', name)], _flat(props))
    if cls == 'QWidget' and layout is not None and container:
        node.attrs.append(('native', 'true'))
    node.children.extend(_flat(attrs))
    for t in items or ():
        node.children.append(E('item', children=text(t)))
    for t, extra in columns or ():
        node.children.append(E('column', children=text(t) + _flat(extra)))
    if layout is not None:
        node.children.append(layout)
    node.children.extend(children)
    return node


def at(row, col, rows=1, cols=1, cell_align=None):
    attrs = [('row', row), ('column', col)]
    if rows != 1:
        attrs.append(('rowspan', rows))
    if cols != 1:
        attrs.append(('colspan', cols))
    if cell_align:
        attrs.append(('alignment', cell_align))
    return attrs


LABEL, FIELD = 0, 1  # form layout roles, as columns


def _layout(cls, name, props, layout_attrs, items):
    node = E('layout', [('class', cls), ('name', name)] + layout_attrs, _flat(props))
    for place, child in items:
        node.children.append(E('item', place, [child]))
    return node


def box(cls, name, children, *props, stretch=None):
    """A QHBoxLayout or QVBoxLayout with `children` in order."""
    attrs = [('stretch', stretch)] if stretch else []
    return _layout(cls, name, props, attrs, [([], c) for c in children])


def hbox(name, children, *props, **kw):
    return box('QHBoxLayout', name, children, *props, **kw)


def vbox(name, children, *props, **kw):
    return box('QVBoxLayout', name, children, *props, **kw)


def grid(name, items, *props, rowstretch=None):
    """A QGridLayout; items are (at(...), child) in creation order."""
    attrs = [('rowstretch', rowstretch)] if rowstretch else []
    return _layout('QGridLayout', name, props, attrs, items)


def form(name, items, *props):
    """A QFormLayout; items are ((row, LABEL or FIELD), child)."""
    return _layout('QFormLayout', name, props, [],
                   [([('row', r), ('column', role)], c) for (r, role), c in items])


def spacing(n):
    return [prop('spacing', v_num(n))]


def margins(left=None, top=None, right=None, bottom=None):
    out = []
    for side, v in (('left', left), ('top', top), ('right', right), ('bottom', bottom)):
        if v is not None:
            out.append(prop(side + 'Margin', v_num(v)))
    return out


def spacer(orient, w, h, size_type, key=None):
    return E('spacer', [], [
        prop('orientation', v_enum(orient)),
        prop('sizeType', v_enum('QSizePolicy::' + size_type)),
        prop('sizeHint', v_size(w, h), stdset=False)], key=key)


def hspacer(w, h, size_type='Expanding', key='spacer'):
    """Horizontal spacer; its vertical policy is Minimum."""
    return spacer('Qt::Horizontal', w, h, size_type, key)


def vspacer(w, h, size_type='Expanding', key='spacer'):
    """Vertical spacer; its horizontal policy is Minimum."""
    return spacer('Qt::Vertical', w, h, size_type, key)


def created(order, items):
    """Puts layout items given in visual order into the creation `order`
    (object names; spacers by their key)."""
    by_name = {}
    for item in items:
        name = item[1].name()
        assert name not in by_name, name
        by_name[name] = item
    assert sorted(by_name) == sorted(order), (sorted(by_name), sorted(order))
    return [by_name[n] for n in order]


def page(name, icon_path, tab_title, layout, *props):
    """A page of tabWidgetXOL: created without a parent, filled, then added
    with its icon; the retranslation sets its title."""
    return W('QWidget', name, *props, layout=layout, container=False, attrs=[
        attribute('icon', iconset(icon_path)), attribute('title', v_str(tab_title))])


# ---------------------------------------------------------------------------
# Embedded icons
# ---------------------------------------------------------------------------

ICON_CONFIRM = ':/resource/icons8-confirm-40.png'
ICON_WEB = ':/resource/icons8-www-40.png'
ICON_MONITORING = ':/resource/ico-monitoring.png'
ICON_STATUS = ':/resource/ico-statistic.png'
ICON_SETTINGS = ':/resource/ico-setup.png'
ICON_CAN = ':/resource/ico-can.png'
ICON_CTS = ':/resource/ico-kdt.png'
ICON_REPORT = ':/resource/reporting.png'
ICON_METER = ':/resource/icons8-electricity-meter-40.png'
ICON_LOST = ':/resource/icons8-monitor_red_x-40.png'

# ---------------------------------------------------------------------------
# Revision 2 Monitoring page: tabMon
# ---------------------------------------------------------------------------

# Loops: n -> (row layout, its row in gridLayout_17, text of the dash item 5
# of the type box). The name and state edits of loop n stand at place n of
# their columns, under the header.
R2_LOOPS = {
    1: ('horizontalLayout_8', 1, '------'),
    2: ('horizontalLayout_7', 2, '-----'),
    3: ('horizontalLayout_6', 3, '-----'),
    4: ('horizontalLayout_5', 4, '-----'),
}
# Rows of gridLayout_17 in the order in which the form creates them.
R2_LOOP_ROW_ORDER = [3, 'header', 1, 4, 2]
R2_LOOP_TYPES = ['Inactive', 'Security', 'Firefighter', 'Flooding', 'Custom', None,
                 'Dry contact 1', 'Dry contact 0', 'AC 220']
R2_220V_MODES = ['Inactive', 'Dry contact 1', 'Dry contact 0', 'AC 220']


def r2_loop_row(n):
    layout, _, dashes = R2_LOOPS[n]
    types = [dashes if t is None else t for t in R2_LOOP_TYPES]
    return hbox(layout, [
        W('QToolButton', 'toolButton_St%d' % n, OFF, policy('Preferred', 'Preferred'),
          minsize(40, 0), F8, tips('In service'), CHECKABLE),
        W('QComboBox', 'comboBox_Tp%d' % n, OFF, policy('Preferred', 'Preferred'),
          minsize(80, 0), basesize(140, 20), F8, items=types),
        W('QCheckBox', 'checkBox_snd%d' % n, policy('Preferred', 'Preferred'),
          minsize(77, 16), maxsize(77, MAX), basesize(16, 16), F8),
    ], spacing(20))


def r2_loop_header():
    return hbox('horizontalLayout_9', [
        W('QLabel', 'label_Tp1_2', policy('Preferred', 'Preferred'), minsize(20, 22),
          maxsize(50, MAX), basesize(30, 30)),
        W('QLabel', 'label_4', minsize(80, 16), basesize(140, 20), F8, text('Type:')),
        W('QLabel', 'label_5', minsize(77, 0), maxsize(77, MAX), F8, text('Sound:')),
    ], spacing(20))


def r2_loop_group():
    controls = grid('gridLayout_17', [
        (at(0, 0), r2_loop_header()) if n == 'header' else (at(R2_LOOPS[n][1], 0), r2_loop_row(n))
        for n in R2_LOOP_ROW_ORDER])
    states = vbox('verticalLayout_2', [
        W('QLabel', 'label_3', policy('Preferred', 'Fixed'), minsize(160, 20), F8, text('State:'))
    ] + [W('QLineEdit', 'lineEditSt%d' % n, policy('Expanding', 'Fixed'), minsize(0, 20),
           basesize(140, 20), F8, RO) for n in (1, 2, 3, 4)])
    names = vbox('verticalLayout', [
        W('QLabel', 'label_2', policy('Preferred', 'Fixed'), minsize(370, 20), F8, text('Name:'))
    ] + [W('QLineEdit', 'lineEditNm%d' % n, policy('Expanding', 'Fixed'), basesize(285, 20),
           F8, maxlen(32), RO) for n in (1, 2, 3, 4)])
    return W('QGroupBox', 'groupBox', policy('Expanding', 'Fixed'), F8B, title('Loop'),
             layout=grid('gridLayout_18', [
                 (at(0, 2), controls),
                 (at(0, 1), states),
                 (at(0, 0), names),
             ]))


def r2_threshold_group():
    def lower(name, *extra):
        return W('QSpinBox' if name.startswith('spin') else 'QDoubleSpinBox', name, OFF,
                 policy('Preferred', 'Preferred', 50), fixed_width(53), F8, *extra)

    def upper(name, *extra):
        return W('QSpinBox' if name.startswith('spin') else 'QDoubleSpinBox', name, OFF,
                 policy('Expanding', 'Preferred'), minsize(50, 0), maxsize(50, MAX), F8, *extra)

    def current(name):
        return W('QLineEdit', name, policy('Expanding', 'Fixed'), minsize(50, 0),
                 maxsize(50, MAX), basesize(140, 20), F8, RO)

    volts = number('decimals', 1) + [prop('singleStep', v_double(0.1))]
    return W('QGroupBox', 'groupBox_6', policy('Fixed', 'Fixed'), minsize(450, 132), F8B,
             title('%, °C, V'), layout=grid('gridLayout_7', [
                 (at(0, 0), hspacer(177, 20)),
                 (at(0, 1), W('QLabel', 'label_18', policy('Expanding', 'Preferred'),
                              minsize(81, 0), F10, LTR, text('Lower \nthreshold:'), LEFT)),
                 (at(0, 2), W('QLabel', 'label_20', policy('Expanding', 'Preferred'),
                              minsize(81, 0), F10, text('Current \nvalue:'))),
                 (at(0, 3), W('QLabel', 'label_19', policy('Expanding', 'Preferred'),
                              minsize(81, 0), F10, text('Upper \nthreshold:'))),
                 (at(1, 0), W('QLabel', 'label_22', minsize(200, 0), F10, text('Temperature, °C'))),
                 (at(1, 1), lower('spinBoxTempLwr', number('minimum', -99))),
                 (at(1, 2), current('lineEditTempCrr')),
                 (at(1, 3), upper('spinBoxTempUpr', number('minimum', -99))),
                 (at(2, 0), W('QLabel', 'label_21', minsize(200, 0), F10, text('Humidity, %'))),
                 (at(2, 1), lower('spinBoxHumLwr')),
                 (at(2, 2), current('lineEditHumCrr')),
                 (at(2, 3), upper('spinBoxHumUpr')),
                 (at(3, 0), W('QLabel', 'label_23', minsize(200, 0), F10, text('Battery voltage, V'))),
                 (at(3, 1), lower('doubleSpinBoxBtrLwr', volts)),
                 (at(3, 2), current('lineEditBtrCrr')),
                 (at(3, 3), upper('doubleSpinBoxBtrUpr', volts)),
             ]))


def r2_220v_group():
    def name_edit(n):
        return W('QLineEdit', 'lineEditNm220V%d' % n, policy('Expanding', 'Fixed'),
                 minsize(230, 0), maxsize(400, MAX), basesize(285, 20), F8, maxlen(32))

    def state_edit(n):
        return W('QLineEdit', 'lineEdit220V%dSt' % n, policy('Preferred', 'Fixed'),
                 basesize(140, 20), F8, RO)

    def mode_box(n, *extra):
        return W('QComboBox', 'comboBox220V%dCnt' % n, OFF, policy('Expanding', 'Fixed'),
                 minsize(100, 0), basesize(140, 20), F8, *extra,
                 number('maxVisibleItems', 2), items=R2_220V_MODES)

    return W('QGroupBox', 'groupBox_2', policy('Preferred', 'Preferred'), minsize(0, 132), F8B,
             title('Input monitoring 220V'), layout=grid('gridLayout_3', [
                 (at(0, 0), vbox('verticalLayout_4', [
                     W('QLabel', 'label_24', policy('Expanding', 'Fixed'), F8, text('Name:')),
                     name_edit(1), name_edit(2)])),
                 (at(0, 1), vbox('verticalLayout_5', [
                     W('QLabel', 'label_25', policy('Preferred', 'Fixed'), F8, text('State:')),
                     state_edit(1), state_edit(2)])),
                 (at(0, 2), vbox('verticalLayout_6', [
                     W('QLabel', 'label_26', policy('Expanding', 'Fixed'), F8, text('Mode:')),
                     mode_box(1, LTR), mode_box(2)], spacing(6))),
             ]))


def r2_aux_power_group():
    return W('QGroupBox', 'groupBox_4', policy('Expanding', 'Fixed'), minsize(0, 45),
             title(''), layout=grid('gridLayout_20', [
                 (at(0, 0), W('QLabel', 'label_6', policy('Expanding', 'Preferred'),
                              text('Auxiliary power output operating mode'))),
                 (at(0, 1), W('QComboBox', 'comboBox_AuxPowerMode', OFF,
                              policy('Expanding', 'Fixed'), fixed_width(170),
                              items=['Sound alarm', 'Loop power supply '])),
                 (at(0, 3), W('QLabel', 'label_7', policy('Expanding', 'Preferred'),
                              text('Disconnect power supply of loops for  [2..15] seconds '))),
                 (at(0, 4), W('QSpinBox', 'spinBoxTim_AuxOffDelay', OFF,
                              number('minimum', 2), number('maximum', 15))),
                 (at(0, 5), W('QPushButton', 'ButtonDisPower', OFF, text('Disable'))),
                 (at(0, 2), hspacer(40, 20)),
             ]))


def page_r2_monitoring():
    return page('tabMon', ICON_MONITORING, 'Monitoring', grid('gridLayout_5', [
        (at(3, 3), W('QPushButton', 'pushButton_3', OFF, policy('Preferred', 'Fixed'),
                     minsize(130, 24), text('Save'))),
        (at(2, 0, 1, 2), r2_threshold_group()),
        (at(3, 0), W('QLabel', 'label_32', policy('Fixed', 'Preferred'), text('Description'), RIGHT)),
        (at(2, 2, 1, 3), r2_220v_group()),
        (at(0, 0, 1, 5), r2_loop_group()),
        (at(3, 1, 1, 2), W('QLineEdit', 'label_Description', policy('Expanding', 'Fixed'),
                           text(''), RO, NO_PLACEHOLDER)),
        (at(1, 0, 1, 5), r2_aux_power_group()),
        (at(3, 4), W('QPushButton', 'pushButton_2', OFF, policy('Preferred', 'Fixed'),
                     minsize(130, 24), text('Reset'))),
    ]), [prop('accessibleName', v_str(''))])

# ---------------------------------------------------------------------------
# Revision 3 Monitoring page: tabMonR3
# ---------------------------------------------------------------------------

BOARD_BUTTONS = 16

# Loop group gridLayout_24: grid row -> (item, its layout, place in the
# creation order). Rows 10 and 19 stay empty.
R3_LOOP_GRID = [
    (0, 'widget', 'horizontalLayout_4', 13),
    (1, 'widgetLoop_1', 'horizontalLayout_3', 3),
    (2, 'widgetLoop_2', 'horizontalLayout_10', 15),
    (3, 'widgetLoop_3', 'horizontalLayout_11', 1),
    (4, 'widgetLoop_4', 'horizontalLayout_12', 5),
    (5, 'widgetLoop_5', 'horizontalLayout_13', 4),
    (6, 'widgetLoop_6', 'horizontalLayout_14', 10),
    (7, 'widget_Power_1', 'horizontalLayout_2', 19),
    (8, 'widgetLoop_7', 'horizontalLayout_15', 7),
    (9, 'widgetLoop_8', 'horizontalLayout_16', 14),
    (11, 'widgetLoop_9', 'horizontalLayout_18', 11),
    (12, 'widgetLoop_10', 'horizontalLayout_19', 2),
    (13, 'widgetLoop_11', 'horizontalLayout_20', 18),
    (14, 'widgetLoop_12', 'horizontalLayout_22', 12),
    (15, 'widgetLoop_13', 'horizontalLayout_23', 16),
    (16, 'widgetLoop_14', 'horizontalLayout_24', 17),
    (17, 'widgetLoop_15', 'horizontalLayout_25', 8),
    (18, 'widgetLoop_16', 'horizontalLayout_26', 6),
    (20, 'widget_Power_2', 'horizontalLayout_42', 9),
]

# Caption row of the loops: name, minimum, maximum, base size, centred, text.
R3_LOOP_CAPTIONS = [
    ('label_StubName', (253, 20), None, (253, 20), True, 'Name'),
    ('label_StubState', (103, 20), (150, MAX), (103, 20), True, 'State'),
    ('label_Enable', (53, 20), (53, MAX), (53, 20), True, 'Active'),
    ('label_StubTyp', (80, 20), (100, MAX), (100, 20), True, 'Mode'),
    ('label_SNMP_trap', (35, 20), (35, MAX), (35, 20), True, 'SNMP\ntrap'),
    ('label_Light', (35, 20), (35, MAX), (35, 20), False, 'DO#1'),
    ('label_Sound', (35, 20), (35, MAX), (35, 20), False, 'DO#2'),
]

R3_LOOP_TYPES = ['Inactive', 'Security', 'Firefighter', 'Flooding', 'Custom',
                 'Firefighter2', 'DryCont+(NO)', 'DryCont-(NC)']

# Loop power controls: k -> (layout, text of label_Disconn_<k>).
R3_LOOP_POWER = {
    1: ('horizontalLayout_2', 'Disconnect power supply of loops 1..6'),
    2: ('horizontalLayout_42', 'Disconnect power supply of loops 7..12'),
}

# AC 220 V / digital input rows and digital input rows:
# (container, row layout, type box items).
ACDI_TYPES = ['Inactive', 'DI+', 'DI-', 'AC 220V']
DI_TYPES = ['Inactive', 'DI+', 'DI-']
R3_ACDI_ROWS = [
    ('ACDI', 1, 'horizontalLayout_27', ACDI_TYPES),
    ('ACDI', 2, 'horizontalLayout_28', ACDI_TYPES),
]
R3_DI_ROWS = [
    ('DI', 1, 'horizontalLayout_29', DI_TYPES),
    ('DI', 2, 'horizontalLayout_30', DI_TYPES),
    ('DI', 3, 'horizontalLayout_31', DI_TYPES),
    ('DI', 4, 'horizontalLayout_32', DI_TYPES),
]

# Analogue input rows: n -> row layout.
R3_AI_ROWS = [(1, 'horizontalLayout_34'), (2, 'horizontalLayout_35'), (3, 'horizontalLayout_36'),
              (4, 'horizontalLayout_37'), (5, 'horizontalLayout_38')]

# Analogue caption line: name, size and policy, font, other properties, text.
R3_AI_CAPTIONS = [
    ('label_TypeUnit_AI_6', [fixed(70, 20)], F10, [RIGHT], ''),
    ('label_70', [policy('Expanding', 'Preferred'), minsize(200, 0), maxsize(MAX, 40)], F8,
     [CENTRE, LTR], ''),
    ('label_69', [policy('Expanding', 'Preferred'), minsize(70, 0), maxsize(70, 40)], F8,
     [CENTRE, LTR], 'Mode'),
    ('label_66', [policy('Expanding', 'Preferred'), minsize(80, 0), maxsize(80, 40)], F8,
     [CENTRE, LTR], 'Lower \nthreshold:'),
    ('label_67', [policy('Preferred', 'Fixed'), minsize(80, 0), maxsize(80, 40), basesize(50, 40)],
     F8, [CENTRE], 'Current \nvalue:'),
    ('label_68', [policy('Preferred', 'Fixed'), minsize(80, 0), maxsize(80, 40)], F8,
     [CENTRE], 'Upper \nthreshold:'),
    ('label_34', [minsize(50, 0)], F8, [CENTRE], 'Active'),
]

# Output rows: n -> (row layout, grid row, label text).
R3_DO_ROWS = [
    (1, 'horizontalLayout_41', 0, 'DO#1'),
    (2, 'horizontalLayout_43', 1, 'DO#2'),
    (3, 'horizontalLayout_44', 2, 'Relay'),
]
DO_MODES = ['Disabled', 'Manual', 'Alarm', 'Ping']


def io_row(container, layout, suffix, type_items, loop, *container_props, type_extra=()):
    """One row of a loop or of an AC 220 V / digital input: number, name,
    state, in-service button, type, SNMP trap and the two output boxes. Loop
    rows give the name and state an empty text and the button and the type
    box a base height of 20; input rows give the type box a base 140 x 20."""
    blank = text('') if loop else []
    return W('QWidget', container, *container_props, layout=hbox(layout, [
        W('QLabel', 'label_ID' + suffix, policy('Preferred', 'Fixed'), minsize(30, 0),
          maxsize(30, MAX), F8, RIGHT, text('#1')),
        W('QLineEdit', 'lineEdit_Name' + suffix, policy('Expanding', 'Fixed'), minsize(250, 22),
          basesize(285, 20), F8, blank, maxlen(32), RO),
        W('QLineEdit', 'lineEdit_State' + suffix, policy('Expanding', 'Fixed'), minsize(150, 22),
          maxsize(150, MAX), basesize(140, 20), F8, blank, CENTRE, RO),
        W('QToolButton', 'toolButton_En' + suffix, OFF, policy('Expanding', 'Fixed'), fixed(50, 20),
          basesize(0, 20) if loop else [], F8, tips('In service'), CHECKABLE),
        W('QComboBox', 'comboBox_Type' + suffix, OFF, policy('Expanding', 'Fixed'), fixed(100, 20),
          basesize(0, 20) if loop else basesize(140, 20), F8, type_extra, items=type_items),
        W('QCheckBox', 'checkBox_SnmpTrap' + suffix, ON, policy('Preferred', 'Fixed'), fixed(35, 20),
          basesize(16, 16), F8, PADDED, text('')),
        W('QCheckBox', 'checkBox_DO1' + suffix, ON, policy('Preferred', 'Fixed'), fixed(35, 20),
          PADDED, text('')),
        W('QCheckBox', 'checkBox_DO2' + suffix, ON, policy('Preferred', 'Fixed'), fixed(35, 20),
          basesize(16, 16), F8, PADDED, text('')),
    ], margins(3, 3, 3, 3)))


def r3_loop_power(k):
    layout, label = R3_LOOP_POWER[k]
    return W('QWidget', 'widget_Power_%d' % k, layout=hbox(layout, [
        W('QLabel', 'label_PowerLoop_%d' % k, minsize(150, 0), F8, text('Power: On'), RIGHT),
        W('QLabel', 'label_Disconn_%d' % k, policy('Expanding', 'Preferred'), minsize(0, 0),
          maxsize(MAX, 16777208), F8, text(label), RIGHT),
        W('QPushButton', 'ButtonDisconPower_%d' % k, ON, F8, text('Disconnect')),
        W('QSpinBox', 'spinBoxTim_Disconn_%d' % k, OFF, F8, number('minimum', 2),
          number('maximum', 15)),
        W('QLabel', 'label_DisconSec_%d' % k, minsize(200, 0), F8, text('for 10 seconds')),
    ], margins(3, 3, 3, 3)))


def r3_loop_item(name, layout):
    if name == 'widget':
        return W('QWidget', 'widget', minsize(0, 30), layout=hbox(layout, [
            W('QLabel', label, policy('Expanding', 'Fixed'), minsize(*mn),
              maxsize(*mx) if mx else [], basesize(*base), F8, text(t), CENTRE if centred else [])
            for label, mn, mx, base, centred, t in R3_LOOP_CAPTIONS
        ], spacing(6), margins(1, 1, 1, 1)))
    if name.startswith('widget_Power_'):
        return r3_loop_power(int(name.rsplit('_', 1)[1]))
    n = int(name.rsplit('_', 1)[1])
    return io_row(name, layout, 'L_%d' % n, R3_LOOP_TYPES, True,
                  ON if n == 5 else [], type_extra=NOT_EDITABLE if n == 1 else [])


def r3_loop_group():
    ordered = sorted(R3_LOOP_GRID, key=lambda row: row[3])
    return W('QGroupBox', 'groupBox_Loops', policy('Expanding', 'Fixed'), minsize(700, 0), F8B,
             title('Loops'), layout=grid('gridLayout_24', [
                 (at(row, 0), r3_loop_item(name, layout)) for row, name, layout, _ in ordered]))


def r3_input_groups():
    acdi = W('QGroupBox', 'groupBox_ACDIs', policy('Expanding', 'Fixed'), minsize(700, 0), F8B,
             title('AC 220V / Digital Inputs'), layout=grid('gridLayout_28', [
                 (at(i, 0), io_row('widget_%s_%d' % (k, n), layout, '%s_%d' % (k, n), types, False))
                 for i, (k, n, layout, types) in enumerate(R3_ACDI_ROWS)]))
    pull = W('QWidget', 'widget_3', layout=hbox('horizontalLayout_33', [
        W('QLabel', 'label_72', OFF, F8, text('Input mode')),
        W('QRadioButton', 'radioButton_InputPU', OFF, F8, text('Pull Up'), flag('checked', True)),
        W('QRadioButton', 'radioButton_InputPD', OFF, F8, text('Pull Down')),
        hspacer(40, 20),
    ], margins(3, 3, 3, 3)))
    di = W('QGroupBox', 'groupBox_DIs', policy('Expanding', 'Fixed'), minsize(700, 0), F8B,
           title('Digital Inputs'), layout=vbox('verticalLayout_8', [
               io_row('widget_%s_%d' % (k, n), layout, '%s_%d' % (k, n), types, False)
               for k, n, layout, types in R3_DI_ROWS] + [pull]))
    one_wire = W('QFrame', 'frame1wire', OFF, layout=hbox('horizontalLayout_54', [
        hspacer(40, 20),
        W('QLabel', 'label_1wire', F8B, text('Operating mode 1-Wire:'), RIGHT),
        W('QComboBox', 'comboBox1Wire', fixed(140, 20),
          items=['Disabled', '1-Wire DS18B20', 'AM2301 (DHT22)']),
        hspacer(40, 20),
    ]))
    return [acdi, di, one_wire]


def r3_ai_row(n, layout):
    s = 'AI_%d' % n
    # The page sets decimals and range by the row's precision and divider.
    threshold = [fixed(80, 22), F8, OFF, CENTRE, number('decimals', 0), number('minimum', -99),
                 number('maximum', 99)]
    return W('QWidget', 'widget_' + s, layout=hbox(layout, [
        W('QLabel', 'label_TypeUnit_' + s, fixed(70, 20), F10, RIGHT, text('-    , -')),
        W('QLineEdit', 'lineEdit_Name' + s, policy('Expanding', 'Fixed'), minsize(200, 22),
          maxsize(MAX, 22), basesize(285, 20), F8, maxlen(32), RO),
        # Wide enough for "ON"/"OFF" in every language of the program.
        W('QComboBox', 'comboBox_Mode' + s, fixed(70, 22), OFF, items=['OFF', 'ON']),
        W('QDoubleSpinBox', 'spinBox_Lwr' + s, policy('Preferred', 'Fixed', 52, 0), threshold),
        W('QLineEdit', 'lineEdit_Curr' + s, policy('Expanding', 'Fixed'), fixed(80, 22),
          basesize(50, 22), F8, text('---'), RO, CENTRE),
        W('QDoubleSpinBox', 'spinBox_Upr' + s, policy('Preferred', 'Fixed'), threshold),
        W('QToolButton', 'toolButton_En' + s, policy('Expanding', 'Fixed'), fixed(50, 20), F8, OFF,
          tips('In service'), CHECKABLE),
        W('QCheckBox', 'checkBox_SnmpTrap' + s, policy('Preferred', 'Fixed'), fixed(35, 20),
          basesize(16, 16), F8, PADDED, text('')),
        W('QCheckBox', 'checkBox_DO1' + s, policy('Preferred', 'Fixed'), fixed(35, 20),
          PADDED, text('')),
        W('QCheckBox', 'checkBox_DO2' + s, policy('Preferred', 'Fixed'), fixed(35, 20),
          basesize(16, 16), F8, PADDED, text('')),
    ], margins(3, 3, 3, 3)))


def r3_ai_group():
    captions = W('QWidget', 'widget_4', layout=hbox('horizontalLayout_39', [
        W('QLabel', name, size, fnt, other, text(t)) for name, size, fnt, other, t in R3_AI_CAPTIONS
    ] + [hspacer(120, 20, 'Fixed')], margins(left=3)))
    return W('QGroupBox', 'groupBox_ASIs', policy('Preferred', 'Fixed'), F8B,
             title('Analog Sensors / Inputs'), layout=vbox('verticalLayout_9', [captions] + [
                 r3_ai_row(n, layout) for n, layout in R3_AI_ROWS]))


def r3_do_group():
    def row(n, layout, label):
        s = 'DO_%d' % n
        return W('QWidget', 'widget_' + s, layout=hbox(layout, [
            W('QLabel', 'label_ID' + s, policy('Preferred', 'Fixed'), fixed_width(30), F8, RIGHT,
              text(label)),
            W('QLineEdit', 'lineEdit_Name' + s, policy('Expanding', 'Fixed'), minsize(250, 22),
              basesize(285, 20), F8, text(''), maxlen(32), RO),
            W('QLineEdit', 'lineEdit_State' + s, policy('Expanding', 'Fixed'), minsize(80, 22),
              maxsize(80, MAX), basesize(140, 20), F8, text(''), CENTRE, RO),
            W('QComboBox', 'comboBox_Mode' + s, OFF, policy('Expanding', 'Fixed'), fixed(150, 20),
              basesize(140, 20), F8, items=DO_MODES),
            W('QToolButton', 'toolButton_btn' + s, ON, policy('Expanding', 'Fixed'), fixed(50, 20),
              F8, tips('In service'), CHECKABLE),
        ], margins(3, 3, 3, 3)))

    return W('QGroupBox', 'groupBox_DOs', policy('Expanding', 'Fixed'), minsize(700, 0), F8B,
             title('Digital Outputs'), layout=grid('gridLayout_27', [
                 (at(grid_row, 0, 1, 3), row(n, layout, label))
                 for n, layout, grid_row, label in R3_DO_ROWS]))


def page_r3_monitoring():
    boards = W('QFrame', 'frame_brd', fixed_width(70), enum('frameShape', 'QFrame::StyledPanel'),
               RAISED, layout=grid('gridLayout_29', [
                   (at(0, 0), W('QLabel', 'label_Name', text('Modules')))
               ] + [
                   (at(n, 0), W('QPushButton', 'btn_Brd_%d' % n, fixed(42, 23), F8B, text(str(n))))
                   for n in range(1, BOARD_BUTTONS + 1)
               ] + [
                   (at(BOARD_BUTTONS + 1, 0), vspacer(20, 40)),
               ], margins(9, 6, 0, 0)))
    edit_row = W('QWidget', 'modulesBtn', minsize(300, 40), LTR, layout=hbox('horizontalLayout_17', [
        hspacer(373, 20),
        W('QPushButton', 'pushButton_Edit', minsize(110, 0), ON, text('Edit')),
        W('QPushButton', 'pushButton_Save', OFF, minsize(110, 0), text('Save')),
        W('QPushButton', 'pushButton_Discard', OFF, minsize(110, 0), text('Discard')),
        hspacer(373, 20),
    ]))
    description = W('QWidget', 'widget_desc', minsize(0, 30), maxsize(MAX, 30),
                    layout=hbox('horizontalLayout_40', [
                        W('QLabel', 'label_48', policy('Fixed', 'Preferred'), text('Description:'),
                          RIGHT, number('margin', 5)),
                        W('QLineEdit', 'lineEdit_DescR3', policy('Expanding', 'Fixed'), text(''),
                          RO, NO_PLACEHOLDER),
                    ], spacing(4), margins(1, 1, 1, 1)))
    contents = W('QWidget', 'scrollAreaWidgetContents', container=False, layout=vbox('verticalLayout_16', [
        description, r3_loop_group()] + r3_input_groups() + [
        r3_ai_group(), r3_do_group(), vspacer(20, 10)]))
    scroll = W('QScrollArea', 'scrollArea', flag('widgetResizable', True), children=[contents])
    return page('tabMonR3', ICON_MONITORING, 'Monitoring', grid('gridLayout_26', [
        (at(0, 0), boards),
        (at(1, 0, 1, 2), edit_row),
        (at(0, 1), scroll),
    ]))

# ---------------------------------------------------------------------------
# Revision 2 Status page: tabStatistics
# ---------------------------------------------------------------------------


def field(name, *props, initial='---'):
    """A read-only value field on the pale yellow background."""
    return W('QLineEdit', name, *props, YELLOW, text(initial), RO)


def page_r2_status():
    stat_field = [maxsize(MAX, 20), increment(0, 20), basesize(0, 20), F8]

    def stat_label(name, t, *extra):
        return W('QLabel', name, *extra, F8, text(t), RIGHT)

    statistics = W('QGroupBox', 'groupBox_Stat', policy('Preferred', 'Preferred'), minsize(0, 145),
                   F8B, title('Statistics'), LEFT, layout=grid('gridLayout_4', [
        (at(1, 3), field('lineEditStatTemp', policy('Preferred', 'Preferred'), minsize(200, 20), stat_field)),
        (at(0, 5), field('lineEdit_StatAC220_1', policy('Preferred', 'Preferred'), minsize(0, 20), stat_field)),
        (at(0, 0), stat_label('labelStatStub1', 'Loop #1', minsize(50, 0))),
        (at(1, 5), field('lineEdit_StatAC220_2', policy('Preferred', 'Preferred'), minsize(0, 20), stat_field)),
        (at(2, 1), field('lineEditStatStub3', policy('Expanding', 'Preferred'), minsize(160, 20), stat_field)),
        (at(1, 2), stat_label('labelStatTemp', 'Temperature:')),
        (at(3, 1), field('lineEditStatStub4', policy('Expanding', 'Preferred'), minsize(160, 20), stat_field)),
        (at(1, 1), field('lineEditStatStub2', policy('Expanding', 'Preferred'), minsize(160, 20), stat_field)),
        (at(0, 4), stat_label('labelStat220_1', 'Input 220V #1:')),
        (at(2, 3), field('lineEditStatBatt', policy('Preferred', 'Preferred'), minsize(200, 20), stat_field)),
        (at(0, 3), field('lineEditStatHumid', policy('Preferred', 'Preferred'), minsize(200, 20), stat_field)),
        (at(3, 0), stat_label('labelStatStub4', 'Loop #4')),
        (at(1, 4), stat_label('labelStat220_2', 'Input 220V #2:')),
        (at(2, 0), stat_label('labelStatStub3', 'Loop #3')),
        (at(1, 0), stat_label('labelStatStub2', 'Loop #2')),
        (at(0, 2), stat_label('labelStatWet', 'Humidity:')),
        (at(0, 1), field('lineEditStatStub1', policy('MinimumExpanding', 'Preferred'), minsize(160, 20), stat_field)),
        (at(2, 2), stat_label('labelStatBatery', 'Battery voltage:')),
    ]))
    power = W('QGroupBox', 'groupBox_Power', policy('Expanding', 'Fixed'), minsize(400, 115), F8B,
              title('Power'), LEFT, layout=form('formLayout', [
        ((0, LABEL), W('QLabel', 'labelPower', policy('Preferred', 'Fixed'), minsize(180, 0), F8,
                       text('Main power supply:'), RIGHT)),
        ((0, FIELD), field('lineEdit_statusPowerMain', policy('Preferred', 'Fixed'), minsize(160, 0))),
        ((1, LABEL), W('QLabel', 'labelAkkum', policy('Preferred', 'Preferred'), minsize(180, 0), F8,
                       LTR, text('Battery:'), RIGHT)),
        ((1, FIELD), field('lineEdit_statusPowerAcc', policy('Preferred', 'Preferred'), minsize(160, 0))),
    ]))
    time = W('QGroupBox', 'groupBox_Time', policy('Expanding', 'Fixed'), minsize(0, 115), F8B,
             title('Time'), layout=grid('gridLayout_2', [
        (at(0, 0), vbox('verticalLayout_10', [
            W('QLabel', 'labelTimeWork', F8, text('Up time:'), RIGHT),
            W('QLabel', 'labelTimeXOL', F8, text('Device time:'), RIGHT),
            W('QLabel', 'labelTimePC', F8, text('Computer time:'), RIGHT),
        ])),
        (at(0, 1), vbox('verticalLayout_11', [
            field('lineEdit_uptime', policy('Preferred', 'Preferred'), minsize(0, 20)),
            field('lineEdit_systemTimeXOL', policy('Preferred', 'Preferred'), minsize(0, 20)),
            field('lineEdit_TimePC', policy('Preferred', 'Preferred'), minsize(180, 20)),
        ])),
        (at(0, 2), W('QPushButton', 'pushButton_TimeSync', OFF, policy('Fixed', 'Fixed'),
                     minsize(90, 25), F8, text('Synchronize'))),
        (at(0, 3), hspacer(40, 20)),
    ]))
    services = W('QGroupBox', 'groupBox_Service', policy('Preferred', 'Preferred'), F8B,
                 title('Services'), LEFT, layout=grid('gridLayout_11', [
        (at(0, 0), W('QLabel', 'labelServiceEthernet', F8, text('Zevaved status (Ethernet):'), RIGHT)),
        (at(0, 1), field('lineEditStatusMonEther', policy('Preferred', 'Fixed'), minsize(270, 0),
                         initial='Stopped')),
        (at(0, 2), W('QLabel', 'labelServiceSMTP', minsize(0, 20), maxsize(MAX, 20), basesize(0, 20),
                     F8, text('Status SMTP:'), RIGHT)),
        (at(0, 3), field('lineEdit_statusSMTP', policy('Preferred', 'Preferred'), minsize(270, 20),
                         maxsize(MAX, 20), increment(0, 20), basesize(0, 20), initial='Stopped')),
        (at(1, 0), W('QLabel', 'labelServiceGPRS', F8, text('Zevaved status (GPRS):'), RIGHT)),
        (at(1, 1), field('lineEdit_statusMonGPRS', policy('Preferred', 'Fixed'), minsize(270, 0),
                         initial='Not supported')),
        (at(1, 2), W('QLabel', 'labelServiceSPI', maxsize(MAX, 20), F8, text('Status SPI:'), RIGHT)),
        (at(1, 3), field('lineEdit_statusSPI', policy('Preferred', 'Preferred'), minsize(270, 20),
                         maxsize(MAX, 20), increment(0, 20), basesize(0, 20), initial='Not supported')),
        (at(2, 0), W('QLabel', 'labelServiceSNMP', F8, text('Status SNMP:'), RIGHT)),
        (at(2, 1), field('lineEdit_statusSNMP', policy('Preferred', 'Fixed'), minsize(270, 0),
                         initial='In progress:      OK - 0          Errors - 0')),
    ]))
    return page('tabStatistics', ICON_STATUS, 'Status', grid('gridLayout_8', [
        (at(1, 0, 1, 3), statistics),
        (at(3, 0, 1, 2), hspacer(801, 20)),
        (at(0, 1, 1, 2), power),
        (at(0, 0), time),
        (at(3, 2), W('QPushButton', 'pushButton_StatReset', policy('Preferred', 'Fixed'),
                     minsize(80, 24), text('Reset statistics '))),
        (at(2, 0, 1, 3), services),
        (at(4, 0), vspacer(20, 40)),
    ]))

# ---------------------------------------------------------------------------
# Revision 3 Status page: tabStatusR3
# ---------------------------------------------------------------------------

SERIAL_UNKNOWN = '00:NO:__:IN:FO:00'
VERSION_UNKNOWN = '_NOT_RECEIVED_'
# Properties the serial number fields set to the toolkit's own defaults.
SERIAL_DEFAULTS = [ON, [prop('inputMethodHints', v_set('Qt::ImhNone'))], flag('dragEnabled', False)]


def page_r3_status():
    def time_label(name, t):
        return W('QLabel', name, F8, text(t), RIGHT)

    def time_field(name, w):
        return field(name, policy('Preferred', 'Preferred'), minsize(w, 20), F8)

    time = W('QGroupBox', 'groupBox_Time_3', policy('Expanding', 'Fixed'), minsize(0, 120), F8B,
             title('Time'), layout=grid('gridLayout_58', [
        (at(0, 0), vbox('verticalLayout_21', [
            time_label('labelTimeWork_3', 'Up time:'),
            time_label('labelTimeXOL_3', 'Device time:'),
            time_label('labelTimePC_3', 'Computer time:'),
        ])),
        (at(0, 1), vbox('verticalLayout_22', [
            time_field('lineEdit_uptime_R3', 0),
            time_field('lineEdit_systemTimeXOL_R3', 0),
            time_field('lineEdit_TimePC_R3', 180),
        ])),
        (at(0, 2), W('QPushButton', 'pushButton_TimeSync_3', OFF, policy('Fixed', 'Fixed'),
                     minsize(90, 25), F8, text('Synchronize'))),
        (at(0, 3), hspacer(40, 20)),
    ]))
    info_rows = [
        ((0, LABEL), W('QLabel', 'labelSettingsGeneralNaumber_3', F8, LTR, text('Serial number:'), RIGHT)),
        ((0, FIELD), field('lineEditSettingsSerialNumber_R3', SERIAL_DEFAULTS, policy('Expanding', 'Fixed'),
                           minsize(150, 0), maxsize(200, MAX), F8, maxlen(20), CENTRE,
                           initial=SERIAL_UNKNOWN)),
        ((1, LABEL), W('QLabel', 'labelSettingsGeneralVersion_3', F8, text('Software version:'))),
        ((1, FIELD), field('lineEditSettingsFwVersion_R3', policy('Expanding', 'Fixed'), minsize(150, 0),
                           maxsize(200, MAX), F8, maxlen(50), CENTRE, initial=VERSION_UNKNOWN)),
        ((2, LABEL), vspacer(10, 10)),
    ]
    info = W('QGroupBox', 'groupBox_Power_3', policy('Expanding', 'Fixed'), minsize(400, 120), F8B,
             title('Info'), LEFT, layout=form('formLayout_3', created([
                 'lineEditSettingsSerialNumber_R3', 'labelSettingsGeneralVersion_3',
                 'lineEditSettingsFwVersion_R3', 'spacer', 'labelSettingsGeneralNaumber_3',
             ], info_rows)))
    return page('tabStatusR3', ICON_STATUS, 'Status', grid('gridLayout_60', [
        (at(0, 0), time),
        (at(1, 1), vspacer(20, 447)),
        (at(0, 1), info),
    ]))

# ---------------------------------------------------------------------------
# Revision 2 Settings page: tabSettings
# ---------------------------------------------------------------------------

# Protocol switches, two a row: (row, column of the check box, check box,
# tool button, text).
R2_PROTOCOLS = [
    (0, 0, 'checkBoxSettingsProtocolsMonitorEthernet', 'toolButtonSettingsProtocolsMonitorEthernet',
     'Registration on the Zevaved server using Ethernet'),
    (0, 2, 'checkBoxSettingsProtocolsSMTP', 'toolButtonSettingsProtocolsSMTP',
     'Support for SMTP (email notification) using Ethernet'),
    (1, 0, 'checkBoxSettingsProtocolsMonitorGPRS', 'toolButtonSettingsProtocolsMonitorGPRS',
     'Registration on the Zevaved server using GPRS communication'),
    (1, 2, 'checkBoxSettingsProtocolsTelnet', 'toolButtonSettingsProtocolsTelnetCOM',
     'Support for Telnet data translation - RS232'),
    (2, 0, 'checkBoxSettingsProtocolsSNMP', 'toolButtonSettingsProtocolsSNMP',
     'Support for SNMP queries and issuing traps'),
    (2, 2, 'checkBoxSettingsProtocolsSMS', 'toolButtonSettingsProtocolsSMS',
     'Support SMS notifications'),
]


def page_r2_settings():
    general = W('QGroupBox', 'groupBox_3', policy('Expanding', 'Fixed'), minsize(861, 80), F8B,
                title('General'), LEFT, layout=grid('gridLayout_12', [
        (at(0, 0), W('QLabel', 'labelSettingsGeneralName', F8, text('Device name:'))),
        (at(0, 1), W('QLineEdit', 'lineEditSettingsObjectName', policy('Expanding', 'Fixed'),
                     minsize(334, 0), text(''), maxlen(32))),
        (at(1, 0), W('QLabel', 'labelSettingsGeneralNaumber', F8, text('Serial number:'))),
        (at(1, 1), field('lineEditSettingsSerialNumber', SERIAL_DEFAULTS, policy('Expanding', 'Fixed'),
                         minsize(150, 0), maxsize(200, MAX), F8, maxlen(20), CENTRE,
                         initial=SERIAL_UNKNOWN)),
        (at(1, 2), W('QLabel', 'labelSettingsGeneralVersion', F8, text('Software version:'))),
        (at(1, 3), field('lineEditSettingsFwVersion', policy('Expanding', 'Fixed'), F8, maxlen(50),
                         CENTRE, initial=VERSION_UNKNOWN)),
    ]))
    protocol_items = []
    for row, col, check, tool, label in R2_PROTOCOLS:
        protocol_items.append((at(row, col), W('QCheckBox', check, minsize(380, 0), F10, text(label))))
        protocol_items.append((at(row, col + 1), W('QToolButton', tool, policy('Fixed', 'Fixed'),
                                                   RTL if col == 0 else [], text('...'))))
    protocols = W('QGroupBox', 'groupBox_SettingsProtocols', OFF, policy('Expanding', 'Fixed'),
                  minsize(863, 120), maxsize(MAX, 128), F8B, title('Protocols and Services'), LEFT,
                  layout=grid('gridLayout', protocol_items, [prop('horizontalSpacing', v_num(24))],
                              margins(left=6, top=0, right=6)))

    def label(name, t):
        return W('QLabel', name, F8, text(t))

    def edit(name, *extra):
        return W('QLineEdit', name, policy('Preferred', 'Fixed'), minsize(0, 0), text(''), *extra)

    network = W('QGroupBox', 'groupBox_SettingsNet', OFF, policy('Expanding', 'Fixed'),
                minsize(410, 175), F8B, title('Network'), LEFT, layout=grid('gridLayout_14', created([
        'lineEditSettingsNetMask', 'labelSettingsNetGateway', 'labelSettingsNetDHCP',
        'horizontalLayout_21', 'labelSettingsNetIP', 'lineEditSettingsNetDNS', 'labelSettingsNetMask',
        'lineEditSettingsNetGatewayIP', 'lineEditSettingsNetIP', 'labelSettingsNetDNS',
    ], [
        (at(0, 0), label('labelSettingsNetIP', 'IP address:')),
        (at(0, 1), edit('lineEditSettingsNetIP')),
        (at(1, 0), label('labelSettingsNetMask', 'Network mask:')),
        (at(1, 1), edit('lineEditSettingsNetMask')),
        (at(2, 0), label('labelSettingsNetGateway', 'Default gateway address:')),
        (at(2, 1), edit('lineEditSettingsNetGatewayIP')),
        (at(3, 0), label('labelSettingsNetDNS', 'DNS server address:')),
        (at(3, 1), edit('lineEditSettingsNetDNS')),
        (at(4, 0), label('labelSettingsNetDHCP', 'DHCP')),
        (at(4, 1), hbox('horizontalLayout_21', [
            hspacer(40, 20),
            W('QCheckBox', 'checkBoxSettingsNetDHCP', minsize(0, 0), LTR, text('')),
            hspacer(40, 20),
        ])),
    ])))
    authentication = W('QGroupBox', 'groupBox_SettingsAuthentication', OFF, policy('Fixed', 'Fixed'),
                       minsize(351, 175), F8B, title('Authentication'), LEFT,
                       layout=grid('gridLayout_9', created([
        'labelSettingsAuthenticationLogin_2', 'labelSettingsAuthenticationPassword_2',
        'lineEditSettingsAuthenticationPassword_2', 'lineEditSettingsAuthenticationLogin',
        'labelSettingsAuthenticationPassword', 'lineEditSettingsAuthenticationPassword',
        'labelSettingsAuthenticationLogin', 'lineEditSettingsAuthenticationLogin_2',
    ], [
        (at(0, 0), label('labelSettingsAuthenticationLogin', 'Admin login:')),
        (at(0, 1), edit('lineEditSettingsAuthenticationLogin')),
        (at(1, 0), label('labelSettingsAuthenticationPassword', 'Admin password:')),
        (at(1, 1), edit('lineEditSettingsAuthenticationPassword', PASSWORD)),
        (at(2, 0), label('labelSettingsAuthenticationLogin_2', 'User  login:')),
        (at(2, 1), edit('lineEditSettingsAuthenticationLogin_2')),
        (at(3, 0), label('labelSettingsAuthenticationPassword_2', 'User password:')),
        (at(3, 1), edit('lineEditSettingsAuthenticationPassword_2', PASSWORD)),
    ])))
    frame = W('QFrame', 'frame', NO_FRAME, RAISED, number('lineWidth', 0), layout=hbox(
        'horizontalLayout_88', [network, authentication, hspacer(40, 20)], margins(0, 0, 0, 0)))
    items = [
        (at(0, 0, 1, 4), general),
        (at(1, 0, 2, 4), frame),
        (at(3, 0, 1, 4), protocols),
        (at(5, 0), W('QPushButton', 'pushButton_Reboot', OFF, policy('Preferred', 'Fixed'),
                     minsize(0, 24), maxsize(MAX, MAX), increment(100, 0), text('Reboot'))),
        (at(5, 1), hspacer(40, 20, key='spacer5')),
        (at(5, 2), W('QPushButton', 'pushButton_5', OFF, policy('Minimum', 'Fixed'),
                     minsize(100, 24), maxsize(100, MAX), text('Save'))),
        (at(5, 3), W('QPushButton', 'pushButton_6', OFF, policy('Minimum', 'Fixed'),
                     minsize(100, 24), maxsize(100, MAX), text('Reset'))),
        (at(6, 1), vspacer(20, 40, key='spacer6')),
    ]
    return page('tabSettings', ICON_SETTINGS, 'Settings', grid('gridLayout_61', created([
        'pushButton_Reboot', 'pushButton_5', 'groupBox_3', 'pushButton_6', 'spacer6',
        'groupBox_SettingsProtocols', 'frame', 'spacer5',
    ], items)))

# ---------------------------------------------------------------------------
# Revision 3 Settings page: tabSettingsR3
# ---------------------------------------------------------------------------

CAN_MODES = ['Off', 'Master', 'Slave']
CAN_BAUDRATES = ['12.5KBit/s', '25KBit/s', '50KBit/s', '100KBit/s', '250KBit/s', '500KBit/s',
                 '800KBit/s', '1MBit/s']
SNMP_MODES = ['Off', 'On v1', 'On v2', 'On v3']
SNMP_AUTH = ['none', 'MD5', 'SHA']
SNMP_PRIV = ['none', 'DES', 'AES']
TRAP_SERVERS = 4


def page_r3_settings():
    general = W('QGroupBox', 'groupBox_General', policy('Expanding', 'Fixed'), minsize(861, 60), F8B,
                title('General'), LEFT, layout=grid('gridLayout_63', [
        (at(0, 0), W('QLabel', 'labelSettingsGeneralName_3', F8, text('Device name:'))),
        (at(0, 1), W('QLineEdit', 'lineEditSettingsObjectName_R3', policy('Expanding', 'Fixed'),
                     minsize(334, 0), F8, text(''), maxlen(32))),
        (at(0, 2), hspacer(40, 20)),
    ]))

    # Network: labels right-aligned, edits at most 150 wide, the three
    # switches each in a box with a spacer after it.
    def net_label(name, t, *extra):
        return W('QLabel', name, *extra, F8, text(t), RIGHT)

    def net_edit(name, *extra):
        return W('QLineEdit', name, *extra, policy('Preferred', 'Fixed'), minsize(0, 0),
                 maxsize(150, MAX), F8)

    def net_switch(layout, name, *extra):
        return hbox(layout, [
            W('QCheckBox', name, *extra, minsize(0, 0), LTR),
            hspacer(10, 20, 'MinimumExpanding'),
        ], spacing(0), margins(right=0))

    network = W('QGroupBox', 'groupBox_SettingsNet_R3', ON, policy('Expanding', 'Fixed'),
                minsize(310, 290), maxsize(310, MAX), F8B, title('Network'), LEFT,
                layout=grid('gridLayout_62', created([
        'labelSettingsNetMask_4', 'lineEditNetGatewayIP_R3', 'labelSettingsNetIP_4',
        'labelSettingsNetDHCP_4', 'labelSettingsNetDHCP_5', 'horizontalLayout_89',
        'horizontalLayout_92', 'labelSettingsNetMask_3', 'labelSettingsNetGateway_3',
        'lineEditNetMask_R3', 'horizontalLayout_93', 'labelSettingsNetDNS_3',
        'labelSettingsNetDHCP_3', 'lineEditNetIP_R3', 'lineEditNetDNS_R3', 'lineEditSNTPIP_R3',
        'spacer',
    ], [
        (at(0, 0), net_label('labelSettingsNetMask_4', 'IP address:', minsize(140, 0))),
        (at(0, 1), net_edit('lineEditNetIP_R3')),
        (at(1, 0), net_label('labelSettingsNetMask_3', 'Network mask:')),
        (at(1, 1), net_edit('lineEditNetMask_R3')),
        (at(2, 0), net_label('labelSettingsNetGateway_3', 'Default gateway address:')),
        (at(2, 1), net_edit('lineEditNetGatewayIP_R3')),
        (at(3, 0), net_label('labelSettingsNetDNS_3', 'DNS server address:')),
        (at(3, 1), net_edit('lineEditNetDNS_R3')),
        (at(4, 0), net_label('labelSettingsNetDHCP_3', 'DHCP:')),
        (at(4, 1), net_switch('horizontalLayout_89', 'checkBoxNetDHCP_R3')),
        (at(5, 0), net_label('labelSettingsNetDHCP_4', 'Telnet:', OFF)),
        (at(5, 1), net_switch('horizontalLayout_92', 'checkBoxNetTelnet_R3', OFF)),
        (at(6, 0), net_label('labelSettingsNetDHCP_5', 'SNTP:')),
        (at(6, 1), net_switch('horizontalLayout_93', 'checkBoxNetSNTP_R3')),
        (at(7, 0), net_label('labelSettingsNetIP_4', 'SNTP server address:')),
        (at(7, 1), net_edit('lineEditSNTPIP_R3', OFF)),
        (at(8, 1), vspacer(20, 0)),
    ])))

    # WEB authentication and SNMP: labels stand right in their cells.
    cell_right = 'Qt::AlignRight'

    def cell_label(name, t, *extra):
        return W('QLabel', name, *extra, F8, text(t))

    def edit(name, *extra):
        return W('QLineEdit', name, policy('Preferred', 'Fixed'), minsize(0, 0), F8, *extra)

    web = W('QGroupBox', 'groupBox_SettingsWebAuth_R3', ON, policy('Fixed', 'Fixed'), minsize(260, 150),
            F8B, title('WEB Authentication'), LEFT, layout=grid('gridLayout_59', created([
        'labelSettingsAuthenticationPassword_6', 'lineEditAdminLogin', 'lineEditUserLogin',
        'labelSettingsAuthenticationLogin_5', 'lineEditUserPassword',
        'labelSettingsAuthenticationLogin_6', 'labelSettingsAuthenticationPassword_5',
        'lineEditAdminPassword', 'spacer',
    ], [
        (at(0, 0, cell_align=cell_right), cell_label('labelSettingsAuthenticationLogin_6', 'Admin login:',
                                                     minsize(140, 0), RIGHT)),
        (at(0, 1), edit('lineEditAdminLogin')),
        (at(1, 0, cell_align=cell_right), cell_label('labelSettingsAuthenticationPassword_6',
                                                     'Admin password:')),
        (at(1, 1), edit('lineEditAdminPassword', PASSWORD)),
        (at(2, 0, cell_align=cell_right), cell_label('labelSettingsAuthenticationLogin_5', 'User  login:')),
        (at(2, 1), edit('lineEditUserLogin')),
        (at(3, 0, cell_align=cell_right), cell_label('labelSettingsAuthenticationPassword_5',
                                                     'User password:')),
        (at(3, 1), edit('lineEditUserPassword', PASSWORD)),
        (at(4, 0), vspacer(20, 0)),
    ]), margins(left=0)))

    def combo(name, entries, *extra):
        return W('QComboBox', name, F8, NOT_EDITABLE, *extra, items=entries)

    can = W('QGroupBox', 'groupBox_SettingsCAN_R3', minsize(0, 128), maxsize(MAX, MAX), F8B,
            title('CAN bus'), layout=grid('gridLayout_66', [
        (at(0, 0, cell_align=cell_right), cell_label('label', 'Mode:')),
        (at(0, 1), combo('comboBoxCanMode', CAN_MODES)),
        (at(1, 0, cell_align=cell_right), cell_label('label_78', 'Baudrate:')),
        (at(1, 1), combo('comboBoxCanBaudrate', CAN_BAUDRATES, NO_PLACEHOLDER)),
        (at(2, 1), vspacer(20, 0)),
    ]))

    snmp_rows = [
        (at(0, 0, cell_align=cell_right), cell_label('labelSNMPmode', 'SNMP mode:', minsize(130, 0), RIGHT)),
        (at(0, 2), combo('comboBoxSNMPmode', SNMP_MODES, NO_PLACEHOLDER)),
        (at(2, 0, cell_align=cell_right), cell_label('labelReadComm', 'Read community:')),
        (at(2, 2), edit('lineEditReadComm', NORMAL_ECHO)),
        (at(5, 0, cell_align=cell_right), cell_label('labelWriteComm', 'Write community:')),
        (at(5, 2), edit('lineEditWriteComm', NORMAL_ECHO)),
        (at(7, 0, cell_align=cell_right), cell_label('labelTrapComm', 'Trap community:')),
        (at(7, 2), edit('lineEditTrapComm', NORMAL_ECHO)),
        (at(8, 0, cell_align=cell_right), cell_label('labelUserNameV3', 'User name:')),
        (at(8, 2), edit('lineEditUserNameV3', NORMAL_ECHO)),
        (at(10, 0, cell_align=cell_right), cell_label('labelProtoAuth', 'Authentication protocol:')),
        (at(10, 2), combo('comboBoxProtoAuth', SNMP_AUTH, NO_PLACEHOLDER)),
        (at(11, 0, cell_align=cell_right), cell_label('labelAuthPasswd', 'Authentication password:')),
        (at(11, 2), edit('lineEditAuthPasswd', PASSWORD)),
        (at(12, 0, cell_align=cell_right), cell_label('labelProtoPriv', 'Privacy protocol:')),
        (at(12, 2), combo('comboBoxProtoPriv', SNMP_PRIV, NO_PLACEHOLDER)),
        (at(15, 0, cell_align=cell_right), cell_label('labelPrivPasswd', 'Privacy password:')),
        (at(15, 2), edit('lineEditPrivPasswd', PASSWORD)),
    ]
    for n in range(1, TRAP_SERVERS + 1):
        snmp_rows.append((at(17 + n, 0, cell_align=cell_right),
                          cell_label('labelTrapSrv_%d' % n, 'Trap Server IP%d:' % n)))
        snmp_rows.append((at(17 + n, 2), W('QLineEdit', 'lineEditTrapSrv_%d' % n, F8)))
    snmp_rows.append((at(22, 2), vspacer(20, 0)))
    snmp = W('QGroupBox', 'groupBox_SettingsSNMP_R3', policy('Expanding', 'Fixed'), minsize(280, 290),
             F8B, title('SNMP'), flag('flat', False), layout=grid('gridLayout_64', created([
        'labelTrapSrv_4', 'labelTrapSrv_2', 'labelProtoAuth', 'lineEditUserNameV3', 'labelSNMPmode',
        'labelAuthPasswd', 'lineEditPrivPasswd', 'comboBoxSNMPmode', 'spacer', 'labelUserNameV3',
        'lineEditWriteComm', 'lineEditTrapSrv_4', 'lineEditTrapSrv_2', 'lineEditReadComm',
        'labelWriteComm', 'lineEditTrapSrv_1', 'lineEditTrapComm', 'lineEditAuthPasswd',
        'labelTrapSrv_1', 'lineEditTrapSrv_3', 'labelTrapComm', 'labelTrapSrv_3', 'labelReadComm',
        'comboBoxProtoAuth', 'comboBoxProtoPriv', 'labelProtoPriv', 'labelPrivPasswd',
    ], snmp_rows)))

    columns = hbox('horizontalLayout_90', [
        vbox('verticalLayout_12', [network, vspacer(20, 0)]),
        vbox('verticalLayout_25', [web, can, vspacer(20, 0)], spacing(12)),
        vbox('verticalLayout_13', [snmp, vspacer(20, 0)]),
        hspacer(10, 20),
    ])

    def button(name, t):
        return W('QPushButton', name, ON, policy('Minimum', 'Fixed'), minsize(120, 24),
                 maxsize(120, MAX), text(t))

    buttons = W('QFrame', 'SettingsBtnR3', layout=hbox('horizontalLayout_91', [
        hspacer(40, 20),
        W('QPushButton', 'pushButton_Reboot_R3', OFF, minsize(130, 24), maxsize(130, MAX),
          increment(100, 0), text('Reboot')),
        button('pushButton_SettEdit_R3', 'Edit'),
        button('pushButton_SettSave_R3', 'Save'),
        button('pushButton_SettDiscard_R3', 'Cancel'),
        hspacer(40, 20),
    ], margins(top=15)))
    return page('tabSettingsR3', ICON_SETTINGS, 'Settings', vbox('verticalLayout_14', [
        general, columns, buttons, vspacer(20, 200)]))

# ---------------------------------------------------------------------------
# CAN page: tabCAN
# ---------------------------------------------------------------------------

# Module fields: (grid row, box layout, label, label text, field); the rows
# are created in this order.
CAN_MODULE_ROWS = [
    (4, 'horizontalLayout_51', 'label_38', 'Connect Mode:', 'comboBox_CAN_Mode'),
    (1, 'horizontalLayout_48', 'label_Mod_ID', 'ID:', 'lineEdit_CAN_ID'),
    (2, 'horizontalLayout_49', 'label_Mod_Type', 'Type:', 'lineEdit_CAN_Type'),
    (0, 'horizontalLayout_47', 'label_Mod_Name', 'Name:', 'lineEdit_CAN_Name'),
    (3, 'horizontalLayout_50', 'label_CAN_Addr', 'CAN Address:', 'lineEdit_CAN_Addr'),
    (5, 'horizontalLayout_52', 'label_39', 'Status:', 'lineEdit_CAN_Satus'),
]
CAN_MODULE_MODES = ['Free', 'Assigned', 'InService']
CAN_BUTTON_GROUP = 'buttonGroup'


def can_module_field(name):
    if name == 'comboBox_CAN_Mode':
        return W('QComboBox', name, OFF, minsize(0, 0), maxsize(MAX, MAX), items=CAN_MODULE_MODES)
    if name == 'lineEdit_CAN_Name':
        return W('QLineEdit', name)
    if name == 'lineEdit_CAN_Satus':
        return W('QLineEdit', name, minsize(0, 24), maxsize(MAX, MAX), F8B, NO_STYLE, CENTRE, RO)
    return W('QLineEdit', name, OFF, NO_STYLE, RO)


def page_can():
    in_group = [attribute('buttonGroup', v_str(CAN_BUTTON_GROUP, notr=True))]
    system = W('QGroupBox', 'groupBox_CAN_System', title('System'), layout=vbox('verticalLayout_7', [
        W('myTableView', 'tableViewCanDevs', F8B,
          [prop('showDropIndicator', v_bool(False), stdset=False)],
          enum('selectionMode', 'QAbstractItemView::SingleSelection'),
          enum('selectionBehavior', 'QAbstractItemView::SelectRows'),
          flag('showGrid', False),
          attrs=[attribute('horizontalHeaderVisible', v_bool(False)),
                 attribute('horizontalHeaderHighlightSections', v_bool(False)),
                 attribute('verticalHeaderVisible', v_bool(False)),
                 attribute('verticalHeaderHighlightSections', v_bool(False))]),
        W('QFrame', 'frameCanUpDown', NO_FRAME, RAISED, layout=hbox('horizontalLayout_45', [
            W('QPushButton', 'pushButton_Up', OFF, minsize(70, 0), text('Up')),
            W('QPushButton', 'pushButton_Down', OFF, minsize(0, 0), text('Down')),
            W('QPushButton', 'pushButton_Change', ON, minsize(130, 0), text('Edit Mode')),
        ])),
    ]))
    module = W('QGroupBox', 'groupBox_CAN_Modul', title('Module'), layout=vbox('verticalLayout_15', [
        W('QFrame', 'frame_4', minsize(0, 220), NO_FRAME, RAISED, number('lineWidth', 0),
          layout=grid('gridLayout_30', [
              (at(row, 0), hbox(layout, [
                  W('QLabel', label, fixed_width(120), text(t), RIGHT),
                  can_module_field(name),
              ])) for row, layout, label, t, name in CAN_MODULE_ROWS])),
        W('QFrame', 'frameCanBtn', NO_FRAME, RAISED, layout=hbox('horizontalLayout_46', [
            W('QPushButton', 'pushButton_CAN_Reset', ON, text('CAN Reset'), attrs=in_group),
            W('QPushButton', 'pushButton_Reboot_2', ON, text('Reboot'), attrs=in_group),
            W('QPushButton', 'pushButton_CAN_Save', ON, text('Save'), attrs=in_group),
        ])),
        vspacer(20, 40),
    ]))
    return page('tabCAN', ICON_CAN, 'CAN', hbox('horizontalLayout_53', [system, module, hspacer(40, 20)]))

# ---------------------------------------------------------------------------
# CTS page: tabCTS
# ---------------------------------------------------------------------------

CTS_COLUMNS = ['Name', 'Lower threshold,\u00b0\u0421', 'Current value,\u00b0\u0421',
               'Upper threshold,\u00b0\u0421']
CTS_MAX_SENSORS = 25


def page_cts():
    bold_only = font(bold=True)
    table = W('QTableWidget', 'tableWidget', minsize(0, 0), maxsize(MAX, MAX),
              policy('Preferred', 'Preferred'), F8, flag('mouseTracking', False),
              flag('autoScroll', True), [prop('editTriggers', v_set('QAbstractItemView::DoubleClicked'))],
              enum('selectionMode', 'QAbstractItemView::NoSelection'),
              attrs=[attribute('horizontalHeaderMinimumSectionSize', v_num(40)),
                     attribute('horizontalHeaderDefaultSectionSize', v_num(238)),
                     attribute('horizontalHeaderStretchLastSection', v_bool(True))],
              columns=[(t, bold_only) for t in CTS_COLUMNS])
    sensors = W('QGroupBox', 'groupBox_5', minsize(0, 0), maxsize(MAX, MAX),
                policy('Expanding', 'Preferred'), F8B, title('Temperature sensors'), LEFT,
                flag('flat', False), layout=grid('gridLayout_15', [(at(0, 0), table)]))
    return page('tabCTS', ICON_CTS, 'CTS', grid('gridLayout_16', [
        (at(0, 0, 1, 5), sensors),
        (at(1, 0), W('QSpinBox', 'spinBoxKDT', flag('readOnly', False),
                     [prop('showGroupSeparator', v_bool(False), stdset=False)],
                     number('maximum', CTS_MAX_SENSORS))),
        (at(1, 1), W('QLabel', 'label_6Sens', text('Sensors number '))),
        (at(1, 2), hspacer(560, 20)),
        (at(1, 3), W('QPushButton', 'buttonSaveCTS', minsize(130, 0), text('Save'))),
        (at(1, 4), W('QPushButton', 'pushButton_8', policy('Minimum', 'Fixed'), minsize(130, 24),
                     text('Reset'))),
    ]), [prop('accessibleName', v_str('CTS'))])

# ---------------------------------------------------------------------------
# Electricity meter page: tab_EM
# ---------------------------------------------------------------------------

# Phase A: grid row -> two (label, label text, field, initial text); the
# initial texts are not translated.
EM_PHASE_ROWS = [
    (0, ('label_8', 'Energy P, kWh: ', 'lineEdit_EnergyP', '0.000'),
        ('label_28', 'Energy Q, kVarh: ', 'lineEdit__EnergyQ', '0.000')),
    (1, ('label_17', 'Power P, W', 'lineEdit_PowerP', '0,00'),
        ('label_27', 'Power Q, Var', 'lineEdit_PowerQ', '0,00')),
    (2, ('label_9', 'Voltage, V: ', 'lineEdit_Voltage', '0,00'),
        ('label_10', 'Current, A: ', 'lineEdit_Current', '0,000')),
    (3, ('label_11', 'Frequency, Hz: ', 'lineEdit_Frequency', '0,00'),
        ('label_29', 'Power factor:', 'lineEdit_PowerFactor', '0,0000')),
]
EM_LABELS_WITHOUT_MIN_WIDTH = {'label_17', 'label_27'}
EM_EDITABLE_FIELDS = {'lineEdit_PowerP', 'lineEdit_PowerQ'}
# Report choices: (radio button, text).
EM_REPORTS = [
    ('radioButton_1', 'Current data '),
    ('radioButton_2', 'At the beginning of the day '),
    ('radioButton_3', 'At the beginning of the month'),
    ('radioButton_4', 'At the beginning of the year'),
    ('radioButton_5', 'In a day'),
    ('radioButton_6', 'Per month'),
    ('radioButton_7', 'In a year'),
    ('radioButton_8', 'For the period'),
]
# Check states the form sets: radioButton_3 selected, radioButton_1 cleared.
EM_CHECKED = {'radioButton_1': False, 'radioButton_3': True}
EM_EXPLICITLY_ENABLED = {'radioButton_5', 'radioButton_6', 'radioButton_7', 'radioButton_8'}
NO_MASK = [prop('inputMask', v_str(''))]


def page_meter():
    phase_items = []
    for row, *pairs in EM_PHASE_ROWS:
        for col, (label, label_text, name, initial) in zip((0, 2), pairs):
            phase_items.append((at(row, col), W(
                'QLabel', label, policy('Expanding', 'Preferred'),
                [] if label in EM_LABELS_WITHOUT_MIN_WIDTH else minsize(40, 0), F8,
                text(label_text), RIGHT)))
            editable = name in EM_EDITABLE_FIELDS
            phase_items.append((at(row, col + 1), W(
                'QLineEdit', name, minsize(70, 0), maxsize(100, MAX), F8,
                [] if editable else NO_MASK, plain_text(initial), [] if editable else RO)))

    def report(name, t):
        state = flag('checked', EM_CHECKED[name]) if name in EM_CHECKED else []
        return W('QRadioButton', name, ON if name in EM_EXPLICITLY_ENABLED else [], F8, text(t), state)

    def date_edit(name, *extra):
        return W('QDateEdit', name, *extra, F8, number('currentSectionIndex', 0),
                 flag('calendarPopup', True), enum('timeSpec', 'Qt::LocalTime'))

    dates = W('QGroupBox', 'groupBox_10', title('Date picker'), layout=grid('gridLayout_22', [
        (at(0, 0), W('QLabel', 'label_16', F8, text('From'), RIGHT)),
        (at(0, 1), date_edit('dateEdit')),
        (at(0, 2), W('QLabel', 'label_31', F8, text('To'), RIGHT)),
        (at(0, 3), date_edit('dateEdit_2', ON)),
        (at(0, 4), W('QPushButton', 'pushButton', minsize(20, 0), F8, text('Get'), icon(ICON_REPORT))),
        (at(1, 0, 1, 5), W('QProgressBar', 'progressBar', number('maximum', 12), number('value', -1),
                           flag('textVisible', False))),
    ]))
    result = W('QGroupBox', 'groupBox_11', title('Result'), layout=grid('gridLayout_10', [
        (at(0, 0), W('QLabel', 'label_15', ON, F8, text('Information'))),
        (at(1, 0), W('QLabel', 'label_14', minsize(40, 0), F8, text('Energy P, kWh: '))),
        (at(1, 1), W('QLineEdit', 'history_EnergyP', minsize(20, 0), F8, NO_MASK, text('0.000'), RO)),
        (at(1, 2), W('QLabel', 'label_30', ON, minsize(40, 0), F8, text('Energy Q, kVarh: '))),
        (at(1, 3), W('QLineEdit', 'history_EnergyQ', ON, minsize(20, 0), F8, NO_MASK, text('0.000'), RO)),
        (at(0, 1, 1, 3), W('QLineEdit', 'history_info', F8B, text(''), RO)),
    ]))
    history = W('QGroupBox', 'groupBox_8', policy('Expanding', 'Preferred'), minsize(700, 0),
                maxsize(MAX, MAX), F8B, title('History'), layout=grid('gridLayout_19', [
        (at(0, 0, 2, 1), W('QGroupBox', 'groupBox_9', title('Selecting a report'), layout=vbox(
            'verticalLayout_3', [report(name, t) for name, t in EM_REPORTS]))),
        (at(0, 1), dates),
        (at(1, 1), result),
    ]))
    return page('tab_EM', ICON_METER, 'Electricity meter', grid('gridLayout_21', [
        (at(0, 0), W('QLabel', 'label_12', F8B, text('Electric meter number'))),
        (at(0, 1), W('QLineEdit', 'lineEdit_Number', F8B, text(''), RO)),
        (at(0, 2), W('QLabel', 'label_13', minsize(40, 0), F8, text('Date & time: '))),
        (at(0, 3), W('QLineEdit', 'lineEdit_DateTime', minsize(100, 0), maxsize(MAX, MAX))),
        (at(1, 0, 1, 2), W('QGroupBox', 'groupBox_7', policy('Minimum', 'Preferred'), minsize(480, 0),
                           F8B, title('Phase A'), layout=grid('gridLayout_23', phase_items))),
        (at(2, 0, 1, 4), history),
    ]), ON)

# ---------------------------------------------------------------------------
# Lost-connection page: tab_lost_conn
# ---------------------------------------------------------------------------


def page_lost_connection():
    return page('tab_lost_conn', ICON_LOST, '', grid('gridLayout_6', [
        (at(1, 0), hspacer(376, 20)),
        (at(1, 1), W('QLabel', 'label_33', palette_window_text((255, 0, 0)), F8B,
                     text('Connection to device lost!'))),
        (at(0, 1), vspacer(20, 40)),
        (at(1, 2, 1, 2), hspacer(375, 20)),
        (at(2, 1), W('QPushButton', 'pushButton_acknowl', text('Ok'))),
        (at(3, 1), vspacer(20, 300)),
    ], rowstretch='0,0,0,1'))

# ---------------------------------------------------------------------------
# Frame, wiring, tab order
# ---------------------------------------------------------------------------

PAGES = [page_r2_monitoring, page_r3_monitoring, page_r2_status, page_r3_status, page_r2_settings,
         page_r3_settings, page_can, page_cts, page_meter, page_lost_connection]
CURRENT_PAGE = 1

# Explicit connections: (sender, signal, slot of the page widget).
R2_CHANGE_SENDERS = [
    ('activated(QString)', ['comboBox_Tp1', 'comboBox_Tp2', 'comboBox_Tp3', 'comboBox_Tp4',
                            'comboBox220V1Cnt', 'comboBox220V2Cnt']),
    ('clicked()', ['checkBox_snd1', 'checkBox_snd2', 'checkBox_snd3', 'checkBox_snd4',
                   'checkBoxSettingsProtocolsMonitorEthernet', 'checkBoxSettingsProtocolsMonitorGPRS',
                   'checkBoxSettingsProtocolsSNMP', 'checkBoxSettingsProtocolsSMTP',
                   'checkBoxSettingsProtocolsTelnet', 'checkBoxSettingsProtocolsSMS']),
    ('textEdited(QString)', ['lineEditNm1', 'lineEditNm2', 'lineEditNm3', 'lineEditNm4',
                             'lineEditNm220V1', 'lineEditNm220V2', 'lineEditSettingsObjectName',
                             'lineEditSettingsAuthenticationLogin',
                             'lineEditSettingsAuthenticationPassword',
                             'lineEditSettingsAuthenticationLogin_2',
                             'lineEditSettingsAuthenticationPassword_2']),
    ('editingFinished()', ['spinBoxTempLwr', 'spinBoxTempUpr', 'spinBoxHumLwr', 'spinBoxHumUpr',
                           'doubleSpinBoxBtrLwr', 'doubleSpinBoxBtrUpr']),
    ('itemDoubleClicked(QTableWidgetItem*)', ['tableWidget']),
]
CONNECTIONS = [
    ('toolButton_confirm', 'clicked()', 'on_acknowledgeClicked()'),
    ('toolButton_openWeb', 'clicked()', 'on_formOpenWeb()'),
    ('pushButton_acknowl', 'clicked()', 'sltAcknowlageLostConnXOL()'),
    ('pushButton_TimeSync', 'clicked()', 'syncTime()'),
    ('pushButton_5', 'clicked()', 'on_pushButton_3_clicked()'),
    ('buttonSaveCTS', 'clicked()', 'on_pushButton_3_clicked()'),
    ('pushButton_2', 'clicked()', 'sltCancelData()'),
    ('pushButton_6', 'clicked()', 'sltCancelData()'),
    ('pushButton_8', 'clicked()', 'sltCancelData()'),
] + [
    ('toolButton_St%d' % n, 'clicked(bool)', 'on_toolButton_St%d_clicked(bool)' % n) for n in (1, 2, 3, 4)
] + [
    (sender, signal, 'sltChangeSetting()') for signal, senders in R2_CHANGE_SENDERS for sender in senders
]

# The focus chain set explicitly, in order.
TAB_ORDER = [
    'toolButton_confirm',
    'lineEditNm1', 'toolButton_St1', 'comboBox_Tp1', 'checkBox_snd1',
    'lineEditNm2', 'toolButton_St2', 'comboBox_Tp2', 'checkBox_snd2',
    'lineEditNm3', 'toolButton_St3', 'comboBox_Tp3', 'checkBox_snd3',
    'lineEditNm4', 'toolButton_St4', 'comboBox_Tp4', 'checkBox_snd4',
    'comboBox_AuxPowerMode', 'spinBoxTim_AuxOffDelay', 'ButtonDisPower',
    'spinBoxTempLwr', 'spinBoxTempUpr', 'spinBoxHumLwr', 'spinBoxHumUpr',
    'doubleSpinBoxBtrLwr', 'doubleSpinBoxBtrUpr',
    'lineEditNm220V1', 'comboBox220V1Cnt', 'lineEditNm220V2', 'comboBox220V2Cnt',
    'label_Description', 'pushButton_3', 'pushButton_2',
    'tabWidgetXOL',
    'pushButton_TimeSync', 'pushButton_StatReset',
    'lineEditSettingsObjectName', 'lineEditSettingsAuthenticationLogin',
    'lineEditSettingsAuthenticationPassword', 'lineEditSettingsAuthenticationLogin_2',
    'lineEditSettingsAuthenticationPassword_2',
    'checkBoxSettingsProtocolsMonitorEthernet', 'toolButtonSettingsProtocolsMonitorEthernet',
    'checkBoxSettingsProtocolsMonitorGPRS', 'toolButtonSettingsProtocolsMonitorGPRS',
    'checkBoxSettingsProtocolsSNMP', 'toolButtonSettingsProtocolsSNMP',
    'checkBoxSettingsProtocolsSMTP', 'toolButtonSettingsProtocolsSMTP',
    'checkBoxSettingsProtocolsTelnet', 'toolButtonSettingsProtocolsTelnetCOM',
    'checkBoxSettingsProtocolsSMS', 'toolButtonSettingsProtocolsSMS',
    'pushButton_6',
    'tableWidget', 'spinBoxKDT', 'buttonSaveCTS', 'pushButton_8',
    'radioButton_1', 'radioButton_2', 'radioButton_3', 'radioButton_4', 'radioButton_5',
    'radioButton_6', 'radioButton_7', 'radioButton_8', 'dateEdit', 'dateEdit_2', 'pushButton',
    'lineEditBtrCrr', 'lineEditTempCrr',
    'lineEditStatHumid', 'lineEditStatStub1', 'lineEdit_systemTimeXOL', 'lineEdit_TimePC',
    'lineEdit_StatAC220_1', 'lineEdit_StatAC220_2',
    'lineEditHumCrr',
    'lineEdit_statusPowerMain', 'lineEditStatStub3', 'lineEditStatStub4', 'lineEdit_statusPowerAcc',
    'lineEditStatTemp', 'lineEditStatStub2', 'lineEditStatBatt', 'lineEditStatusMonEther',
    'lineEdit_statusSMTP', 'lineEdit_statusMonGPRS', 'lineEdit_statusSPI',
    'lineEdit_Number', 'lineEdit_DateTime', 'lineEdit_EnergyP', 'lineEdit__EnergyQ', 'lineEdit_PowerP',
    'lineEdit_PowerQ', 'lineEdit_Voltage', 'lineEdit_Current', 'lineEdit_Frequency',
    'lineEdit_PowerFactor',
    'lineEdit_statusSNMP',
    'lineEditSt1', 'lineEditSt4',
    'lineEditSettingsSerialNumber', 'lineEditSettingsFwVersion',
    'toolButton_openWeb',
    'lineEditSt2', 'lineEditSt3', 'lineEdit220V2St',
    'lineEdit_uptime',
    'lineEdit220V1St',
    'history_EnergyP', 'history_EnergyQ', 'history_info',
]

# Slots of the page widget that the form reaches, by signature or by name.
SLOTS = [
    'on_acknowledgeClicked()', 'on_formOpenWeb()', 'sltAcknowlageLostConnXOL()', 'syncTime()',
    'sltChangeSetting()', 'sltCancelData()', 'on_pushButton_3_clicked()',
    'on_toolButton_St1_clicked(bool)', 'on_toolButton_St2_clicked(bool)',
    'on_toolButton_St3_clicked(bool)', 'on_toolButton_St4_clicked(bool)',
]

CUSTOM_WIDGETS = [('myTableView', 'QTableView', 'mytableview.h')]


def frame():
    header = hbox('horizontalLayout', [
        W('QLabel', 'label_ST', minsize(16, 16), basesize(22, 22), text(''),
          flag('scaledContents', False)),
        W('QLabel', 'labelName', palette_window_text((0, 0, 0)), F8B, text('Device')),
        W('QToolButton', 'toolButton_confirm', policy('Fixed', 'Fixed'), basesize(22, 22),
          tips('Take control'), text('...'), icon(ICON_CONFIRM)),
        W('QToolButton', 'toolButton_openWeb', tips('Device Web interface'), text('...'),
          icon(ICON_WEB)),
    ], spacing(10), stretch='0,1,0,0')
    tabs = W('QTabWidget', 'tabWidgetXOL', policy('Preferred', 'Preferred'), minsize(800, 450),
             maxsize(MAX, MAX), flag('autoFillBackground', False),
             [prop('inputMethodHints', v_set('Qt::ImhNone'))],
             enum('tabShape', 'QTabWidget::Rounded'), number('currentIndex', CURRENT_PAGE),
             flag('usesScrollButtons', True), flag('documentMode', False), flag('tabsClosable', False),
             children=[make() for make in PAGES])
    splitter = W('QSplitter', 'splitter', enum('orientation', 'Qt::Vertical'), children=[tabs])
    geometry = prop('geometry', E('rect', children=[
        E('x', text='0'), E('y', text='0'), E('width', text='1011'), E('height', text='709')]))
    return W('QWidget', FORM, ON, geometry, policy('Minimum', 'Preferred'), minsize(260, 107),
             maxsize(MAX, MAX), basesize(988, 630), font(8),
             [prop('windowTitle', v_str('Fill in the device settings'))], container=False,
             layout=grid('gridLayout_13', [(at(0, 0), header), (at(1, 0), splitter)]))


def build():
    ui = E('ui', [('version', '4.0')], [E('class', text=FORM), frame()])
    ui.children.append(E('customwidgets', children=[
        E('customwidget', children=[E('class', text=cls), E('extends', text=base),
                                    E('header', text=header)])
        for cls, base, header in CUSTOM_WIDGETS]))
    ui.children.append(E('tabstops', children=[E('tabstop', text=n) for n in TAB_ORDER]))
    ui.children.append(E('connections', children=[
        E('connection', children=[E('sender', text=s), E('signal', text=sig),
                                  E('receiver', text=FORM), E('slot', text=slot)])
        for s, sig, slot in CONNECTIONS]))
    ui.children.append(E('slots', children=[E('slot', text=s) for s in SLOTS]))
    ui.children.append(E('buttongroups', children=[
        E('buttongroup', [('name', CAN_BUTTON_GROUP)])]))
    return ui


def check(ui):
    """Cross-checks of the tables: unique object names, every tab stop and
    every sender exists, every connection sender used once per signal."""
    names = []

    def walk(e):
        if e.tag in ('widget', 'layout'):
            names.append(e.name())
        for c in e.children:
            walk(c)
    walk(ui)
    dup = sorted({n for n in names if names.count(n) > 1})
    assert not dup, 'duplicate object names: %s' % dup
    known = set(names)
    missing = [n for n in TAB_ORDER if n not in known]
    assert not missing, 'tab stops without widget: %s' % missing
    assert len(TAB_ORDER) == len(set(TAB_ORDER)), 'tab stop listed twice'
    assert len(TAB_ORDER) == 113 and len(CONNECTIONS) == 47, 'tab order or connections incomplete'
    senders = [(s, sig) for s, sig, _ in CONNECTIONS]
    assert len(senders) == len(set(senders)), 'signal connected twice'
    assert all(s in known for s, _ in senders), 'connection without sender'


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.normpath(os.path.join(here, '..', '..', 'forms', FORM + '.ui'))
    parser = argparse.ArgumentParser(description='Writes the XOL controller page form.')
    parser.add_argument('-o', '--output', default=default,
                        help='output file, "-" for standard output (default: %(default)s)')
    args = parser.parse_args(argv)
    ui = build()
    check(ui)
    data = serialise(ui).encode('utf-8')
    if args.output == '-':
        sys.stdout.buffer.write(data)
    else:
        with open(args.output, 'wb') as f:
            f.write(data)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
