#include "gui/ebay/browserpane.h"

#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace bidlark::gui {

BrowserPane::BrowserPane(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

BrowserPane::~BrowserPane() = default;

QWebEngineView *BrowserPane::browser()
{
    if (m_view)
        return m_view;
    m_view = new QWebEngineView(this);
    m_view->setObjectName(QStringLiteral("browser"));
    layout()->addWidget(m_view);
    connect(m_view->page(), &QWebEnginePage::linkHovered, this,
            [this](const QString &url) { emit statusTextChanged(url); });
    connect(m_view, &QWebEngineView::loadStarted, this,
            [this] { emit statusTextChanged(m_view->url().toDisplayString()); });
    connect(m_view, &QWebEngineView::loadFinished, this, [this](bool) {
        emit statusTextChanged(QString());
        emit navigationComplete(locationUrl());
    });
    return m_view;
}

void BrowserPane::NavigateTo(const QString &address)
{
    // What the user typed: "www.site.com" and "site.com/x" get a scheme; a full address stays.
    browser()->load(QUrl::fromUserInput(address));
}

void BrowserPane::back()
{
    browser()->back();
}

void BrowserPane::forward()
{
    browser()->forward();
}

void BrowserPane::reload()
{
    browser()->reload();
}

QString BrowserPane::locationUrl() const
{
    return m_view ? m_view->url().toString() : QString();
}

} // namespace bidlark::gui
