#pragma once

#include <QString>
#include <QUrl>

/// The About window's link destinations and notice line: settings of the build (CMake
/// cache), with the maker's own values by default.
namespace AboutLinks {

QUrl websiteURL();
QUrl privacyPolicyURL();
QUrl termsOfServiceURL();
QString noticeText();

/// Only a valid, absolute https address is opened; a link to anything else is disabled.
bool isOpenable(const QUrl& url);

} // namespace AboutLinks
