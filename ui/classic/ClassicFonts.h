#pragma once

#include <QFont>
#include <QString>

/// The fonts the classic controls name: "SFProText-Medium", "SFProText-Regular" and
/// "SFProText-Semibold" are the system sans font at weights 500, 400 and 600.
class ClassicFonts final
{
public:
    static QFont medium(qreal pixelSize);
    static QFont regular(qreal pixelSize);
    static QFont semibold(qreal pixelSize);

    ClassicFonts() = delete;
};
