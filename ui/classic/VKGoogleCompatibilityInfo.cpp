/*
 * Lays out a heading, a wrapped notice and a close button, and ends the surrounding dialog when
 * the button is clicked.
 */
#include "VKGoogleCompatibilityInfo.h"

#include "engine/BrowserKind.h"
#include "platform/gui/SystemFont.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal HeadingSize = 15;
constexpr int TextWidth = 380;

} // namespace

VKGoogleCompatibilityInfo::VKGoogleCompatibilityInfo(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"VKGoogleCompatibilityInfo"_s);
    setWindowTitle(tr("Google Chrome Compatibility"));

    auto* heading = new QLabel(tr("Google Chrome Compatibility"), this);
    heading->setObjectName(u"heading"_s);
    heading->setFont(SystemFont::font(HeadingSize, QFont::DemiBold));
    // QLabel otherwise guesses the format, and text that looks like markup would be rendered as
    // rich text.
    heading->setTextFormat(Qt::PlainText);

    auto* notice = new QLabel(BrowserKinds::extensionNotice(), this);
    notice->setObjectName(u"notice"_s);
    notice->setTextFormat(Qt::PlainText);
    notice->setWordWrap(true);
    // With the width fixed, the wrapped notice can grow only in height, however long the text is.
    notice->setFixedWidth(TextWidth);

    auto* closeButton = new QPushButton(tr("Close"), this);
    closeButton->setObjectName(u"close"_s);
    closeButton->setDefault(true);
    connect(closeButton, &QPushButton::clicked, this, &VKGoogleCompatibilityInfo::closeInfo);

    auto* buttonRow = new QHBoxLayout;
    // The stretch before the button takes the spare width and pushes it to the end of the row.
    buttonRow->addStretch(1);
    buttonRow->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 18);
    layout->setSpacing(12);
    layout->addWidget(heading);
    layout->addWidget(notice);
    layout->addSpacing(4);
    layout->addLayout(buttonRow);
}

void VKGoogleCompatibilityInfo::closeInfo()
{
    // Outside a QDialog the cast gives null and the click does nothing.
    if (auto* dialog = qobject_cast<QDialog*>(window()))
        dialog->done(ResponseCode);
}
