#pragma once

#include <QHostAddress>
#include <QString>

// Reads an IPv4 address in dotted form: four decimal numbers 0 to 255 of
// one to three digits each. Leading zeros are decimal ("192.168.010.001"
// is 192.168.10.1), never octal as the C library's inet_aton would read
// them. Returns a null address for anything else (empty or unfinished
// text, letters, blanks, more or fewer than four numbers).
QHostAddress parseIpv4Text(const QString &text);

// The pattern of an IP field while the operator types: the same four
// numbers, each 0 to 255 in one to three digits.
QString ipv4FieldPattern();
