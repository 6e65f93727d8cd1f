/*
 * Builds the page that lists the browsers, with a header above a panel of rows; each row follows
 * the store by itself, so the page connects no signals.
 */
#include "BrowserSettingsView.h"

#include "ui/settings/BrowserConfigRow.h"
#include "ui/settings/SettingsViewParts.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

BrowserSettingsView::BrowserSettingsView(TessavineSettingsStore& store, QWidget* parent)
    : QWidget(parent), m_panel(new SettingsPanel(this))
{
    setObjectName(u"browserSettingsView"_s);
    m_panel->setObjectName(u"browserList"_s);
    // The panel and m_rows are filled in the same pass, so an index in rows() matches the position
    // on screen.
    for (BrowserType browser : BrowserType::allCases()) {
        auto* row = new BrowserConfigRow(browser, store, m_panel);
        m_panel->addRow(row);
        m_rows << row;
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(24);
    layout->addWidget(makeSettingsHeader(tr("Browser Configuration"),
                                         tr("Configure browser engines and their installation paths"), this));
    layout->addWidget(m_panel);
    layout->addStretch(1);
}
