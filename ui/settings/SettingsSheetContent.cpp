/*
 * Stacks the settings view, a divider and a button bar. The view's stretch factor of 1 gives it
 * the spare height, while the bar keeps its natural one. Done only gets the callback passed in, so
 * closing the surrounding sheet is up to whoever supplies it.
 */
#include "SettingsSheetContent.h"

#include "ui/kit/SystemStyleButton.h"
#include "ui/settings/SettingsViewParts.h"
#include "ui/settings/TessavineSettingsView.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int BarHorizontalPadding = 20;
constexpr int BarVerticalPadding = 12;

} // namespace

SettingsSheetContent::SettingsSheetContent(SettingsTab tab, std::function<void()> done, QWidget* parent)
    : QWidget(parent), m_view(new TessavineSettingsView(tab, this))
{
    setObjectName(u"settingsSheet"_s);
    m_done = new SystemStyleButton(tr("Done"), SystemStyleButton::Style::borderedProminent,
                                   SystemStyleButton::ControlSize::regular, std::move(done), this);
    m_done->setObjectName(u"doneButton"_s);
    m_done->setAccessibleName(tr("Done"));
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(BarHorizontalPadding, BarVerticalPadding, BarHorizontalPadding,
                            BarVerticalPadding);
    bar->addStretch(1);
    bar->addWidget(m_done);

    // A plain child widget paints no background by default, so the surrounding window would show
    // through around the contents.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    layout->addWidget(new SettingsDivider(this));
    layout->addLayout(bar);
}
