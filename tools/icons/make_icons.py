#!/usr/bin/python3
"""Draws the client's icon set.

Every icon is written as an SVG source into tools/icons/svg/ and rendered
into resources/resource/ as PNG (ICO for the .ico name) with ImageMagick's
`convert`. Standard library only; run from anywhere:

    /usr/bin/python3 tools/icons/make_icons.py

All pictures are drawn on a 40 x 40 canvas and scaled to the size the
program shows them at. State colours follow one scheme throughout:
green normal, red alarm, grey with a red cross no connection, white screen
with blue pause bars not polled, orange bad login, violet unknown device,
blue firmware update.
"""

import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SVG_DIR = os.path.join(HERE, "svg")
OUT_DIR = os.path.join(ROOT, "resources", "resource")

# Palette
GREEN = "#2e9e3e"
GREEN_LIGHT = "#5cd66c"
RED = "#d32020"
RED_DARK = "#8e0d0d"
GREY = "#8a8f96"
GREY_LIGHT = "#c9cdd2"
ORANGE = "#f08c00"
BLUE = "#1f6fd1"
BLUE_LIGHT = "#6fb1ff"
VIOLET = "#7b3fb8"
YELLOW = "#f7c531"
YELLOW_DARK = "#c9961a"
INK = "#263238"
WHITE = "#ffffff"


# ---------------------------------------------------------------- helpers

def svg(body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40" '
            'viewBox="0 0 40 40">\n' + body + "\n</svg>\n")


def exclam(cx, cy, h, color=WHITE):
    """An exclamation mark of height h centred at (cx, cy)."""
    w = h * 0.22
    top = cy - h / 2
    return (f'<rect x="{cx - w / 2:.2f}" y="{top:.2f}" width="{w:.2f}" height="{h * 0.62:.2f}" '
            f'rx="{w / 2:.2f}" fill="{color}"/>'
            f'<circle cx="{cx:.2f}" cy="{top + h * 0.88:.2f}" r="{w * 0.62:.2f}" fill="{color}"/>')


def question(cx, cy, h, color=WHITE):
    """A question mark of height h centred at (cx, cy)."""
    s = h / 20.0
    return (f'<g transform="translate({cx - 10 * s:.2f},{cy - 10 * s:.2f}) scale({s:.3f})">'
            f'<path d="M4.5 6.5 C4.5 0.5 15.5 0.5 15.5 6.5 C15.5 10.5 10 10.5 10 14.5" fill="none" '
            f'stroke="{color}" stroke-width="3.6" stroke-linecap="round" stroke-linejoin="round"/>'
            f'<circle cx="10" cy="18.6" r="2.1" fill="{color}"/></g>')


def info_i(cx, cy, h, color=WHITE):
    """The letter i of height h centred at (cx, cy)."""
    w = h * 0.2
    top = cy - h / 2
    return (f'<circle cx="{cx:.2f}" cy="{top + w * 0.6:.2f}" r="{w * 0.62:.2f}" fill="{color}"/>'
            f'<rect x="{cx - w / 2:.2f}" y="{top + h * 0.32:.2f}" width="{w:.2f}" height="{h * 0.68:.2f}" '
            f'rx="{w / 3:.2f}" fill="{color}"/>')


def cross(cx, cy, r, color=RED, width=4.5):
    return (f'<path d="M{cx - r} {cy - r} L{cx + r} {cy + r} M{cx + r} {cy - r} L{cx - r} {cy + r}" '
            f'stroke="{color}" stroke-width="{width}" stroke-linecap="round"/>')


def check(points, color=WHITE, width=4):
    d = "M" + " L".join(f"{x} {y}" for x, y in points)
    return (f'<path d="{d}" fill="none" stroke="{color}" stroke-width="{width}" '
            f'stroke-linecap="round" stroke-linejoin="round"/>')


def plus(cx, cy, r, color=WHITE, width=3.2):
    return (f'<path d="M{cx - r} {cy} L{cx + r} {cy} M{cx} {cy - r} L{cx} {cy + r}" '
            f'stroke="{color}" stroke-width="{width}" stroke-linecap="round"/>')


def badge(cx, cy, r, fill, inner):
    return (f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}" stroke="{WHITE}" stroke-width="1.6"/>'
            + inner)


def monitor(screen, frame=INK, inner=""):
    """A desk monitor: frame, coloured screen, stand and foot."""
    return (f'<path d="M16 30 L14.5 35 L25.5 35 L24 30 Z" fill="{frame}"/>'
            f'<rect x="10" y="34" width="20" height="3" rx="1.5" fill="{frame}"/>'
            f'<rect x="2.5" y="4" width="35" height="26.5" rx="3" fill="{frame}"/>'
            f'<rect x="5.5" y="7" width="29" height="20.5" rx="1" fill="{screen}"/>' + inner)


def folder(body=YELLOW, tab=YELLOW_DARK, extra=""):
    return (f'<path d="M3 9 Q3 6 6 6 L15 6 L18.5 9.5 L34 9.5 Q37 9.5 37 12.5 L37 15 L3 15 Z" fill="{tab}"/>'
            f'<path d="M3 13 L37 13 L37 32 Q37 35 34 35 L6 35 Q3 35 3 32 Z" fill="{body}"/>' + extra)


def person(cx, top, scale, color):
    """Head and shoulders, about 20*scale wide and 22*scale high."""
    s = scale
    return (f'<g transform="translate({cx - 10 * s:.2f},{top:.2f}) scale({s:.3f})">'
            f'<circle cx="10" cy="6" r="5.5" fill="{color}"/>'
            f'<path d="M0 22 Q0 12.5 10 12.5 Q20 12.5 20 22 Z" fill="{color}"/></g>')


def handset(color, transform=""):
    """A telephone handset (drawn on the 40 canvas)."""
    return (f'<g transform="{transform}"><path d="M9 5 L15 4 L18 12 L14 15 Q17 22 25 26 L28 22 L36 25 '
            f'L35 31 Q34 35 29 35 Q8 31 5 10 Q5 6 9 5 Z" fill="{color}"/></g>')


def gear(cx, cy, r_out, r_in, teeth, color, hole_color=WHITE):
    import math
    pts = []
    n = teeth * 4
    for i in range(n):
        a = 2 * math.pi * i / n - math.pi / n
        r = r_out if (i % 4) in (1, 2) else r_in
        pts.append(f"{cx + r * math.cos(a):.2f} {cy + r * math.sin(a):.2f}")
    return (f'<path d="M{" L".join(pts)} Z" fill="{color}" stroke="{color}" stroke-width="1" '
            f'stroke-linejoin="round"/>'
            f'<circle cx="{cx}" cy="{cy}" r="{r_in * 0.42:.2f}" fill="{hole_color}"/>')


def circular_arrows(color, width=4.2):
    """Two arcs chasing each other round the centre, each with an arrowhead."""
    import math
    cx = cy = 20.0
    r = 12.5
    head = 6.0
    parts = []
    for start, end in ((165, 345), (345, 525)):
        a0, a1 = math.radians(start), math.radians(end - 35)
        x1, y1 = cx + r * math.cos(a1), cy + r * math.sin(a1)
        # The arc as a polyline: ImageMagick's own SVG renderer mishandles arcs.
        steps = 24
        pts = []
        for i in range(steps + 1):
            a = a0 + (a1 - a0) * i / steps
            pts.append(f"{cx + r * math.cos(a):.2f} {cy + r * math.sin(a):.2f}")
        parts.append(f'<path d="M{" L".join(pts)}" fill="none" stroke="{color}" '
                     f'stroke-width="{width}" stroke-linecap="round" stroke-linejoin="round"/>')
        # Arrowhead: base across the arc at its end, tip along the tangent.
        tx, ty = -math.sin(a1), math.cos(a1)
        nx, ny = math.cos(a1), math.sin(a1)
        tip = (x1 + tx * head * 1.3, y1 + ty * head * 1.3)
        b1 = (x1 + nx * head, y1 + ny * head)
        b2 = (x1 - nx * head, y1 - ny * head)
        parts.append(f'<path d="M{tip[0]:.2f} {tip[1]:.2f} L{b1[0]:.2f} {b1[1]:.2f} '
                     f'L{b2[0]:.2f} {b2[1]:.2f} Z" fill="{color}" stroke="none"/>')
    return "".join(parts)


def document(extra="", fill=WHITE, stroke=INK):
    return (f'<path d="M7 3 L25 3 L33 11 L33 37 L7 37 Z" fill="{fill}" stroke="{stroke}" '
            f'stroke-width="2" stroke-linejoin="round"/>'
            f'<path d="M25 3 L25 11 L33 11" fill="none" stroke="{stroke}" stroke-width="2" '
            f'stroke-linejoin="round"/>' + extra)


def text_lines(x1, x2, ys, color=GREY, width=2.2):
    return "".join(f'<path d="M{x1} {y} L{x2} {y}" stroke="{color}" stroke-width="{width}" '
                   f'stroke-linecap="round"/>' for y in ys)


def socket(color):
    """A mains socket seen from the front (ping hosts)."""
    return (f'<circle cx="20" cy="20" r="17" fill="{color}"/>'
            f'<circle cx="20" cy="20" r="12.5" fill="{WHITE}" opacity="0.95"/>'
            f'<circle cx="14.5" cy="20" r="2.6" fill="{INK}"/>'
            f'<circle cx="25.5" cy="20" r="2.6" fill="{INK}"/>'
            f'<rect x="18.5" y="7.5" width="3" height="3" fill="{color}"/>'
            f'<rect x="18.5" y="29.5" width="3" height="3" fill="{color}"/>')


def bell(color, clapper=INK):
    return (f'<path d="M20 5 Q30 5 30 17 L30 25 L34 30 L6 30 L10 25 L10 17 Q10 5 20 5 Z" fill="{color}" '
            f'stroke="{INK}" stroke-width="1.5" stroke-linejoin="round"/>'
            f'<circle cx="20" cy="33" r="3.5" fill="{clapper}"/>'
            f'<circle cx="20" cy="4.5" r="2" fill="{INK}"/>')


def arrow_chevron(up, color=INK):
    d = "M8 26 L20 13 L32 26" if up else "M8 14 L20 27 L32 14"
    return (f'<path d="{d}" fill="none" stroke="{color}" stroke-width="6" stroke-linecap="round" '
            f'stroke-linejoin="round"/>')


def thermometer(cx, color=RED, glass=WHITE):
    return (f'<rect x="{cx - 4.5}" y="3" width="9" height="26" rx="4.5" fill="{glass}" stroke="{INK}" '
            f'stroke-width="2.2"/>'
            f'<circle cx="{cx}" cy="30" r="7" fill="{color}" stroke="{INK}" stroke-width="2.2"/>'
            f'<rect x="{cx - 2}" y="12" width="4" height="17" fill="{color}"/>'
            f'<circle cx="{cx}" cy="30" r="5.9" fill="{color}"/>')


# --------------------------------------------------------------- the set
# name -> (pixel size, svg body)

ICONS = {}


def icon(name, size, body):
    ICONS[name] = (size, svg(body))


# Device states in the tree and on the device tabs.
icon("icons8-monitor_green-40.png", 40,
     monitor(GREEN, inner=check([(12, 17.5), (17.5, 23), (28, 11.5)])))
icon("icons8-monitor_red-40.png", 40,
     monitor(RED, inner=exclam(20, 17.2, 15)))
icon("icons8-monitor_red-X.png", 40,
     monitor(GREY_LIGHT, frame=GREY, inner=cross(20, 17.2, 7.5, RED, 5)))
icon("icons8-monitor_black-40.png", 40,
     monitor(WHITE, inner=f'<rect x="14.5" y="10.5" width="4" height="13.5" rx="1" fill="{BLUE}"/>'
                         f'<rect x="21.5" y="10.5" width="4" height="13.5" rx="1" fill="{BLUE}"/>'))
icon("icons8-monitor_grey_badpass.png", 40,
     monitor(ORANGE, frame=GREY,
             inner=f'<path d="M15.5 16 L15.5 13 Q15.5 9 20 9 Q24.5 9 24.5 13 L24.5 16" fill="none" '
                   f'stroke="{WHITE}" stroke-width="2.6"/>'
                   f'<rect x="13" y="15.5" width="14" height="10" rx="1.5" fill="{WHITE}"/>'
                   f'<circle cx="20" cy="20" r="1.8" fill="{ORANGE}"/>'
                   f'<rect x="19.2" y="20" width="1.6" height="3.5" fill="{ORANGE}"/>'))
icon("unknown.png", 40, monitor(VIOLET, inner=question(20, 17.2, 16)))
icon("update.png", 40,
     monitor(BLUE, inner=f'<path d="M20 9 L27.5 17 L23 17 L23 24.5 L17 24.5 L17 17 L12.5 17 Z" '
                         f'fill="{WHITE}"/>'))
icon("icons8-monitor_plus-40.png", 40,
     monitor(BLUE_LIGHT, inner=badge(30, 29, 8.5, GREEN, plus(30, 29, 4.5))))
icon("monitor-icon.png", 64,
     monitor("#123b6d", inner=f'<path d="M7 19 L13 19 L16 12 L20 25 L23.5 15 L26 19 L33 19" fill="none" '
                              f'stroke="{GREEN_LIGHT}" stroke-width="2.4" stroke-linejoin="round" '
                              f'stroke-linecap="round"/>'))
icon("icons8-rozetka_green.png", 40, socket(GREEN))
icon("icons8-rozetka_red.png", 40, socket(RED) + cross(31, 31, 4.5, RED_DARK, 3.5))

# Folders.
icon("icons8-folder-40.png", 40, folder())
icon("icons8-folder-alarm-40.png", 40,
     folder(body="#ef5350", tab=RED_DARK, extra=exclam(20, 24.5, 15)))
icon("icons8-folder-add-40.png", 40, folder(extra=badge(29, 28, 8.5, GREEN, plus(29, 28, 4.5))))

# Main window actions.
icon("icons8-edit-property-40.png", 40,
     document(text_lines(12, 26, [14, 19, 24])
              + f'<path d="M17 34 L19 28 L33 14 L37 18 L23 32 Z" fill="{ORANGE}" stroke="{INK}" '
                f'stroke-width="1.5" stroke-linejoin="round"/>'
              + f'<path d="M17 34 L19 28 L23 32 Z" fill="{INK}"/>'))
icon("icons8-delete-property-40.png", 40,
     document(text_lines(12, 26, [14, 19, 24]) + badge(29, 29, 8.5, RED, cross(29, 29, 3.5, WHITE, 3))))
icon("icons8-exit-40.png", 40,
     f'<path d="M6 4 L24 4 L24 36 L6 36 Z" fill="#8d6e63" stroke="{INK}" stroke-width="2" '
     f'stroke-linejoin="round"/>'
     f'<circle cx="20" cy="21" r="1.6" fill="{YELLOW}"/>'
     f'<path d="M20 20 L35 20" stroke="{RED}" stroke-width="4.2" stroke-linecap="round"/>'
     f'<path d="M29 13 L37 20 L29 27" fill="none" stroke="{RED}" stroke-width="4.2" '
     f'stroke-linecap="round" stroke-linejoin="round"/>')
icon("icons8-confirm-40.png", 40,
     f'<circle cx="20" cy="20" r="17" fill="{GREEN}"/>'
     + check([(11, 20.5), (17.5, 27), (29.5, 13.5)], WHITE, 4.6))
icon("icons8-deactiv-40.png", 40,
     f'<path d="M3 20 L13 20 M27 20 L37 20" stroke="{INK}" stroke-width="3.5" stroke-linecap="round"/>'
     f'<circle cx="20" cy="20" r="11" fill="{WHITE}" stroke="{RED}" stroke-width="4"/>'
     f'<path d="M12.5 27.5 L27.5 12.5" stroke="{RED}" stroke-width="4"/>')
icon("icons8-tree-40.png", 40,
     f'<path d="M11 10 L11 30 L22 30 M11 20 L22 20" fill="none" stroke="{INK}" stroke-width="2.5"/>'
     f'<rect x="4" y="3" width="14" height="9" rx="2" fill="{BLUE}"/>'
     f'<rect x="21" y="15.5" width="15" height="9" rx="2" fill="{GREEN}"/>'
     f'<rect x="21" y="25.5" width="15" height="9" rx="2" fill="{GREEN}"/>')
icon("icons8-settings-40.png", 40, gear(20, 20, 17.5, 12.5, 8, GREY) +
     f'<circle cx="20" cy="20" r="5.5" fill="{WHITE}" stroke="{INK}" stroke-width="1.5"/>')
icon("icons8-history_1-40.png", 40,
     f'<circle cx="21" cy="21" r="15" fill="{WHITE}" stroke="{BLUE}" stroke-width="3.5"/>'
     f'<path d="M21 11 L21 21 L28 25" fill="none" stroke="{INK}" stroke-width="3" '
     f'stroke-linecap="round" stroke-linejoin="round"/>'
     f'<path d="M2 12 L9.5 9 L11 17 Z" fill="{BLUE}"/>')
icon("icons8-about-40.png", 40,
     f'<circle cx="20" cy="20" r="17" fill="{BLUE}"/>' + info_i(20, 20, 22))
icon("info.png", 64, f'<circle cx="20" cy="20" r="18" fill="{BLUE}"/>' + info_i(20, 20, 23))
ICONS["info_32_32.png"] = (32, ICONS["info.png"][1])
ICONS["info.ico"] = ((16, 32, 48), ICONS["info.png"][1])
icon("icons8-alarm-on-40.png", 40,
     bell(YELLOW)
     + f'<path d="M35 10 Q38 16 35 22 M5 10 Q2 16 5 22" fill="none" stroke="{RED}" stroke-width="2.5" '
       f'stroke-linecap="round"/>')
icon("icons8-alarm-off-40.png", 40,
     bell(GREY_LIGHT, clapper=GREY)
     + f'<path d="M5 35 L35 5" stroke="{RED}" stroke-width="4" stroke-linecap="round"/>')
icon("icons8-tel-blue-40.png", 40, handset(BLUE))
icon("icons8-tel-green-40.png", 40,
     handset(GREEN)
     + f'<path d="M25 6 Q33 7 34 15 M24.5 11 Q28.5 11.5 29 15.5" fill="none" stroke="{GREEN}" '
       f'stroke-width="2.5" stroke-linecap="round"/>')
icon("icons8-www-40.png", 40,
     f'<circle cx="20" cy="20" r="16.5" fill="{BLUE_LIGHT}" stroke="{BLUE}" stroke-width="2.5"/>'
     f'<ellipse cx="20" cy="20" rx="7" ry="16.5" fill="none" stroke="{BLUE}" stroke-width="2"/>'
     f'<path d="M3.5 20 L36.5 20 M6 11.5 L34 11.5 M6 28.5 L34 28.5" stroke="{BLUE}" stroke-width="2"/>')
icon("noun-alert.png", 40,
     f'<path d="M20 3 L38 35 L2 35 Z" fill="{RED}" stroke="{RED}" stroke-width="3" '
     f'stroke-linejoin="round"/>' + exclam(20, 23, 17))
icon("refresh-icon.png", 40, circular_arrows(GREEN))
icon("user.png", 32,
     f'<circle cx="20" cy="20" r="18" fill="{BLUE_LIGHT}"/>'
     + person(20, 8.5, 1.1, BLUE))

# Dialog and page buttons.
icon("icons8-add-folder-40.png", 40, ICONS["icons8-folder-add-40.png"][1])
icon("icons8-roles.png", 32,
     person(16, 5, 1.35, BLUE)
     + f'<path d="M29 17 L37 20 L37 27 Q37 34 29 37 Q21 34 21 27 L21 20 Z" fill="{ORANGE}" '
       f'stroke="{WHITE}" stroke-width="1.5"/>'
     + check([(25, 27), (28.2, 30.2), (33.5, 24)], WHITE, 2.4))
icon("icons8-subscriber.png", 32,
     person(17, 4, 1.35, BLUE) + handset(GREEN, "translate(20,19) scale(0.5)"))
icon("icons8-subscribers.png", 32,
     person(26, 3, 1.05, BLUE_LIGHT) + person(14, 7, 1.35, BLUE)
     + handset(GREEN, "translate(20,19) scale(0.5)"))
icon("reload-subsrib.png", 32,
     person(16, 5, 1.35, BLUE)
     + f'<g transform="translate(19,19) scale(0.52)">'
       f'<circle cx="20" cy="20" r="19" fill="{WHITE}"/>{circular_arrows(GREEN, 5)}</g>')
icon("reporting.png", 32,
     document(f'<rect x="11" y="25" width="4" height="8" fill="{BLUE}"/>'
              f'<rect x="17.5" y="19" width="4" height="14" fill="{GREEN}"/>'
              f'<rect x="24" y="14" width="4" height="19" fill="{ORANGE}"/>'))
icon("noun-down-arrow.png", 32, arrow_chevron(False))
icon("noun-up-arrow.png", 32, arrow_chevron(True))
icon("icons8-circle-green-40.png", 40,
     f'<circle cx="20" cy="20" r="15" fill="{GREEN}" stroke="#1d6b28" stroke-width="2"/>')
icon("icons8-circle-red-40.png", 40,
     f'<circle cx="20" cy="20" r="15" fill="{RED}" stroke="{RED_DARK}" stroke-width="2"/>')
icon("icons8-circle-grey-40.png", 40,
     f'<circle cx="20" cy="20" r="15" fill="{GREY}" stroke="#5f6368" stroke-width="2"/>')

# XOL controller page tabs.
icon("ico-monitoring.png", 32,
     f'<rect x="3" y="6" width="34" height="28" rx="3" fill="{INK}"/>'
     f'<path d="M6 21 L13 21 L16.5 12 L21 29 L25 16 L27.5 21 L34 21" fill="none" stroke="{GREEN_LIGHT}" '
     f'stroke-width="2.8" stroke-linejoin="round" stroke-linecap="round"/>')
icon("ico-statistic.png", 32,
     f'<path d="M4 4 L4 36 L37 36" fill="none" stroke="{INK}" stroke-width="2.5"/>'
     f'<rect x="8" y="22" width="6" height="12" fill="{BLUE}"/>'
     f'<rect x="17" y="12" width="6" height="22" fill="{GREEN}"/>'
     f'<rect x="26" y="17" width="6" height="17" fill="{ORANGE}"/>')
icon("ico-setup.png", 32,
     f'<path d="M26.5 3.5 A9 9 0 0 0 18.5 16 L4.5 30 A3.6 3.6 0 0 0 10 35.5 L24 21.5 '
     f'A9 9 0 0 0 36.5 13.5 L31 19 L25.5 17.5 L24 12 Z" fill="{GREY}" stroke="{INK}" '
     f'stroke-width="1.8" stroke-linejoin="round"/>'
     f'<circle cx="7.5" cy="32.5" r="1.5" fill="{WHITE}"/>')
icon("ico-can.png", 32,
     f'<path d="M3 20 L37 20" stroke="{INK}" stroke-width="3"/>'
     f'<path d="M9 20 L9 12 M20 20 L20 28 M31 20 L31 12" stroke="{INK}" stroke-width="2.2"/>'
     f'<rect x="3" y="3" width="12" height="10" rx="2" fill="{BLUE}"/>'
     f'<rect x="14" y="27" width="12" height="10" rx="2" fill="{GREEN}"/>'
     f'<rect x="25" y="3" width="12" height="10" rx="2" fill="{ORANGE}"/>')
icon("ico-kdt.png", 32,
     thermometer(11)
     + f'<path d="M18 30 L37 30" stroke="{INK}" stroke-width="2" stroke-dasharray="0.1 6" '
       f'stroke-linecap="round"/>'
       f'<circle cx="23" cy="30" r="3" fill="{BLUE}"/><circle cx="30" cy="30" r="3" fill="{BLUE}"/>'
       f'<circle cx="37" cy="30" r="2.5" fill="{BLUE}"/>'
       f'<path d="M21 10 L35 10 M21 16 L31 16" stroke="{GREY}" stroke-width="2.2" stroke-linecap="round"/>')
icon("icons8-electricity-meter-40.png", 40,
     f'<rect x="5" y="3" width="30" height="34" rx="3" fill="{GREY_LIGHT}" stroke="{INK}" stroke-width="2"/>'
     f'<rect x="9" y="8" width="22" height="9" rx="1" fill="{INK}"/>'
     f'<path d="M12 12.5 L28 12.5" stroke="{GREEN_LIGHT}" stroke-width="3" stroke-dasharray="3 1.5"/>'
     f'<path d="M21.5 20 L15 29 L20 29 L18.5 35 L25 26 L20 26 Z" fill="{YELLOW}" stroke="{INK}" '
     f'stroke-width="1" stroke-linejoin="round"/>')

# 16-pixel cause pictures of the tree columns (sensors and loop kinds).
icon("icons8-temp-inside-16.png", 16, thermometer(20))
icon("icons8-humid-16.png", 16,
     f'<path d="M20 2 Q33 18 33 25 C33 41 7 41 7 25 Q7 18 20 2 Z" fill="{BLUE}"/>'
     f'<ellipse cx="14" cy="26" rx="2.6" ry="5" fill="{WHITE}"/>')
icon("icons8-auto-akum-16.png", 16,
     f'<rect x="2" y="10" width="36" height="26" rx="3" fill="{INK}"/>'
     f'<rect x="6" y="5" width="8" height="6" fill="{INK}"/><rect x="26" y="5" width="8" height="6" fill="{INK}"/>'
     + plus(10, 22, 4.5, RED, 3.5)
     + f'<path d="M25.5 22 L34.5 22" stroke="{BLUE_LIGHT}" stroke-width="3.5" stroke-linecap="round"/>')
icon("icons8-electro-16.png", 16,
     f'<path d="M24 1 L7 23 L18 23 L14 39 L33 15 L22 15 Z" fill="{YELLOW}" stroke="{INK}" '
     f'stroke-width="2" stroke-linejoin="round"/>')
icon("shield16.png", 16,
     f'<path d="M20 2 L36 8 L36 19 Q36 32 20 38 Q4 32 4 19 L4 8 Z" fill="{BLUE}"/>'
     + check([(12, 20), (18, 26), (28.5, 13.5)], WHITE, 4.5))
icon("extinguisher16.png", 16,
     f'<rect x="12" y="11" width="16" height="27" rx="5" fill="{RED}"/>'
     f'<rect x="16" y="5" width="8" height="7" fill="{INK}"/>'
     f'<path d="M20 6 L30 3 L34 9" fill="none" stroke="{INK}" stroke-width="3" stroke-linecap="round" '
     f'stroke-linejoin="round"/>'
     f'<rect x="14.5" y="20" width="11" height="8" fill="{WHITE}"/>')
icon("flood16.png", 16,
     "".join(f'<path d="M2 {y} Q7 {y - 5} 11.5 {y} T20.5 {y} T29.5 {y} T38.5 {y}" fill="none" '
             f'stroke="{BLUE}" stroke-width="4.5" stroke-linecap="round"/>' for y in (10, 21, 32)))
icon("user16.png", 16, person(20, 3, 1.7, INK))

# Names under which the same pictures are shown again (the confirmation
# boxes of the question list use these names).
ALIASES = {
    "icons8-monitor_red_x-40.png": "icons8-monitor_red-X.png",
    "icons8-выход-40.png": "icons8-exit-40.png",
    "icons8-подтвердить-40.png": "icons8-confirm-40.png",
    "icons8-удалить-свойство-40.png": "icons8-delete-property-40.png",
}


def render(name, size, source):
    svg_path = os.path.join(SVG_DIR, os.path.splitext(name)[0] + ".svg")
    with open(svg_path, "w", encoding="utf-8") as f:
        f.write(source)
    out = os.path.join(OUT_DIR, name)
    common = ["-define", "png:exclude-chunks=date,time", "-strip"]
    if name.endswith(".ico"):
        layers = []
        for s in size:
            layers += ["(", "-background", "none", "-density", str(72 * s * 4 // 40), svg_path,
                       "-resize", f"{s}x{s}", ")"]
        cmd = ["convert"] + layers + ["-depth", "8"] + common + [out]
    else:
        cmd = ["convert", "-background", "none", "-density", str(72 * size * 4 // 40), svg_path,
               "-resize", f"{size}x{size}", "-depth", "8"] + common + ["PNG32:" + out]
    subprocess.run(cmd, check=True)


def main():
    os.makedirs(SVG_DIR, exist_ok=True)
    os.makedirs(OUT_DIR, exist_ok=True)
    for name, (size, source) in sorted(ICONS.items()):
        render(name, size, source)
    print(f"{len(ICONS)} icons written to {OUT_DIR}; aliases: {len(ALIASES)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
