// tests/support/PdfSheets.h
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <QtMath>

// The media box of every page of a PDF as Qt writes it, in whole points ("0 0 595 842" for A4).
inline QStringList PdfSheets(const QByteArray& pdf) {
    QStringList boxes;
    for (qsizetype at = pdf.indexOf("/MediaBox ["); at >= 0; at = pdf.indexOf("/MediaBox [", at + 1)) {
        const qsizetype from = at + 11;
        QStringList box;
        for (const QString& v :
             QString::fromLatin1(pdf.mid(from, pdf.indexOf(']', from) - from)).simplified().split(QLatin1Char(' ')))
            box << QString::number(qRound(v.toDouble()));
        boxes << box.join(QLatin1Char(' '));
    }
    return boxes;
}
