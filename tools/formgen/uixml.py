"""A small XML model written in the layout Qt Designer uses for .ui files.

Shared by the form generators under tools/: they build a tree of Element
objects and write it with document(), so that the committed forms look as
if Designer had saved them.
"""

COMMENT = object()   # tag of a comment element; its text is the comment


class Element:
    """One XML element. `key` names an element that has no name attribute."""

    __slots__ = ('tag', 'attrs', 'children', 'text', 'key')

    def __init__(self, tag, attrs=(), children=(), text=None, key=None):
        self.tag = tag
        self.attrs = list(attrs)
        self.children = [c for c in children if c is not None]
        self.text = text
        self.key = key

    def name(self):
        for k, v in self.attrs:
            if k == 'name':
                return v
        return self.key


def escape(text, quote=False):
    text = text.replace('&', '&amp;').replace('<', '&lt;').replace('>', '&gt;')
    if quote:
        text = text.replace('"', '&quot;')
    return text


def write(e, out, depth=0):
    """Appends the lines of `e` and its children to `out`, one space a level."""
    pad = ' ' * depth
    if e.tag is COMMENT:
        out.append('%s<!--%s-->' % (pad, e.text.replace('--', '- -')))
        return
    attrs = ''.join(' %s="%s"' % (k, escape(str(v), True)) for k, v in e.attrs)
    if e.tag == 'iconset' and e.text and not e.children:
        # Mixed content, kept on one line as Designer does.
        path = escape(e.text)
        out.append('%s<iconset><normaloff>%s</normaloff>%s</iconset>' % (pad, path, path))
    elif e.children:
        out.append('%s<%s%s>' % (pad, e.tag, attrs))
        for c in e.children:
            write(c, out, depth + 1)
        out.append('%s</%s>' % (pad, e.tag))
    elif e.text is None or e.text == '':
        out.append('%s<%s%s/>' % (pad, e.tag, attrs))
    else:
        out.append('%s<%s%s>%s</%s>' % (pad, e.tag, attrs, escape(e.text), e.tag))


def document(root):
    """The whole file: the XML declaration, then the tree."""
    out = ['<?xml version="1.0" encoding="UTF-8"?>']
    write(root, out)
    return '\n'.join(out) + '\n'
