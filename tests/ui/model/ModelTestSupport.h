#pragma once

#include "QtPrinters.h"

#include "ui/model/BrowserType.h"
#include "ui/model/IconShape.h"

#include <ostream>

// Readable failure messages for the shared records.
inline void PrintTo(IconShape shape, std::ostream* out)
{
    *out << shape.rawValue().toStdString();
}

inline void PrintTo(BrowserType type, std::ostream* out)
{
    *out << type.rawValue().toStdString();
}
