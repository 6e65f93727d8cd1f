#pragma once

#include "engine/VKAppItem.h"

#include <functional>

class QWidget;

/// Asks for a generated app: a folder panel opens at the applications folder (a sheet on
/// the parent's window when there is one). The chosen bundle's first registry record, as a
/// listed app, goes to `chosen`; a folder without a record (or whose bundle has no
/// executable) shows an error alert instead. Nothing is called when the user cancels.
void chooseGeneratedApp(QWidget* parent, std::function<void(VKAppItemPtr)> chosen);

/// The folder the chooser opens at: the "applicationsPath" setting, else the default
/// applications folder.
QString classicApplicationsFolder();

/// The listed app of a bundle path by its first registry record; null when there is none.
VKAppItemPtr generatedAppAtPath(const QString& bundlePath);
