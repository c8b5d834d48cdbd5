#ifndef VALUE_FORMAT_H
#define VALUE_FORMAT_H

#include <QString>

// Raw fields of a history record as display text: fixed scales, the unit
// right after the number. Units and fixed texts are not translated.
QString curToStr(int raw, int prec);     // 0.01 A, -300 A offset
QString curToStr1(int raw, int prec);    // 0.1 A
QString packvolToStr(int raw, int prec); // 0.01 V
QString cellVolToStr(int raw);           // mV
QString tempToStr(int raw, int prec);    // 0.1 degC, +50 degC offset

// Event value and fault parameter of a history record, by its event code.
QString eventValueToStr(int value, int code);
QString faultValueToStr(int value, int code);

#endif
