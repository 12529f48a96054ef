// Test helper: GoogleTest prints Qt's strings and rectangles as text in its failure messages.
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '{';
    for (const QString& text : list) *os << " \"" << text.toStdString() << '"';
    *os << " }";
}
// Left, top, width and height, as the placements are stored.
inline void PrintTo(const QRect& rect, std::ostream* os)
{
    *os << "(left " << rect.left() << ", top " << rect.top() << ", " << rect.width() << " x " << rect.height()
        << ")";
}
