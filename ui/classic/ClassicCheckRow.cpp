#include "ClassicCheckRow.h"

#include "ClassicText.h"
#include "VKCheckBoxButton.h"

#include <QHBoxLayout>
#include <QPushButton>

using namespace Qt::StringLiterals;

ClassicCheckRow ClassicCheckRow::build(QWidget* row, const QString& boxName)
{
    ClassicCheckRow parts;
    parts.box = new VKCheckBoxButton(QString(), row);
    parts.box->setObjectName(boxName);

    parts.title = new QPushButton(row);
    parts.title->setObjectName(u"titleButton"_s);
    parts.title->setFlat(true);
    parts.title->setCursor(Qt::PointingHandCursor);
    parts.title->setStyleSheet(
        u"QPushButton { text-align: left; padding: 2px 4px; border: 1px solid transparent; }"
        u"QPushButton:focus { border: 1px solid palette(highlight); border-radius: 3px; }"_s);
    parts.title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(6);
    layout->addWidget(parts.box);
    layout->addWidget(parts.title, 1);
    return parts;
}

void ClassicCheckRow::setTitle(const QString& text) const
{
    title->setText(ClassicText::buttonTitle(text));
    box->setAccessibleName(text);
}
