#pragma once

#include <QHostAddress>
#include <QString>
#include <QValidator>

// Reads an IPv4 address in dotted form: four decimal numbers 0 to 255 of
// one to three digits each. Leading zeros are decimal ("192.168.010.001"
// is 192.168.10.1), never octal as the C library's inet_aton would read
// them. Returns a null address for anything else (empty or unfinished
// text, letters, blanks, more or fewer than four numbers).
QHostAddress parseIpv4Text(const QString &text);

// The validator of an IP field while the operator types: it refuses what
// can never be part of an address (anything but digits and dots, a fifth
// number), and takes every other keystroke as typed. A number above 255
// or of four digits is kept as the operator typed it, as unfinished
// input that is not yet an address, never cut short into another
// address ("10.0.0.999" stays, and is refused when the field is used).
class Ipv4FieldValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
};
