#pragma once

// What the build files say each product target links (the file CMake writes at configure
// time, cmake/TargetLinks.cmake), held against the map of docs/architecture.md and against
// the layers.

#include <QList>
#include <QString>
#include <QStringList>

struct TargetLinks
{
    QString folder;
    QString target;
    bool program = false;
    QStringList publicLinks;
    QStringList privateLinks;
};

/// The lines "<folder>|<target>|<type>|<public>|<private>", links separated by ";".
QList<TargetLinks> parseTargetLinks(const QString& text);

/// What the map's table gets wrong. A row describes the first target of its CMake target
/// column that its folder's build defines; its Links column names that target's links in
/// backticks as the build files write them, the private ones after "private:" (a program's
/// links are all its own, so it needs no "private:"). Every library, and every program of a
/// folder without a library, needs such a row.
QStringList mapMismatches(const QString& mapText, const QList<TargetLinks>& links);

/// Where the layers and the links disagree: every folder a layer sits on must be linked by
/// the folder's targets, directly or through others, and no target links a library of a
/// folder that is not beneath its own.
QStringList layerMismatches(const QList<TargetLinks>& links);
