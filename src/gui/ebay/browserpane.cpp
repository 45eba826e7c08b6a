/*
 * Implements a pane whose web view is built lazily by the first call to browser(). That call hides
 * the start label and routes the view's hover, load-start and load-finish events into the
 * statusTextChanged and navigationComplete signals. A factory held in a function-local static lets
 * create() hand out a replacement pane. Until the view exists, back, forward and reload do
 * nothing, and the history queries answer false.
 */
#include "gui/ebay/browserpane.h"

#include <QLabel>
#include <QUrl>
#include <QWebEngineHistory>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace bidlark::gui {

namespace {

BrowserPane::Factory &paneFactory()
{
    // The static is built on first use, so a factory set before any create() call takes effect
    // regardless of static initialisation order.
    static BrowserPane::Factory factory;
    return factory;
}

} // namespace

BrowserPane::BrowserPane(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("browserPane"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

BrowserPane::~BrowserPane() = default;

BrowserPane *BrowserPane::create(QWidget *parent)
{
    // An empty std::function converts to false, so with no factory set, or after setFactory with
    // an empty one, the plain pane is built.
    if (const Factory &factory = paneFactory())
        return factory(parent);
    return new BrowserPane(parent);
}

void BrowserPane::setFactory(Factory factory)
{
    paneFactory() = std::move(factory);
}

QWebEngineView *BrowserPane::browser()
{
    if (m_view)
        return m_view;
    m_view = new QWebEngineView(this);
    m_view->setObjectName(QStringLiteral("browser"));
    // The label stays in the layout, only hidden; setStartText returns early once a view exists,
    // so it cannot come back.
    if (m_start)
        m_start->hide();
    layout()->addWidget(m_view);
    connect(m_view->page(), &QWebEnginePage::linkHovered, this,
            [this](const QString &url) { emit statusTextChanged(url); });
    connect(m_view, &QWebEngineView::loadStarted, this,
            [this] { emit statusTextChanged(m_view->url().toDisplayString()); });
    // The load result is ignored: a failed load also clears the status text and reports the
    // address the view ended at.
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

// Without a view there is no history to move in and nothing to reload: these do not start
// the engine.
void BrowserPane::back()
{
    if (m_view)
        m_view->back();
}

void BrowserPane::forward()
{
    if (m_view)
        m_view->forward();
}

void BrowserPane::reload()
{
    if (m_view)
        m_view->reload();
}

QString BrowserPane::locationUrl() const
{
    return m_view ? m_view->url().toString() : QString();
}

bool BrowserPane::canGoBack() const
{
    return m_view && m_view->history()->canGoBack();
}

bool BrowserPane::canGoForward() const
{
    return m_view && m_view->history()->canGoForward();
}

void BrowserPane::setStartText(const QString &text)
{
    if (m_view)
        return;
    if (!m_start) {
        m_start = new QLabel(this);
        m_start->setObjectName(QStringLiteral("browserStartText"));
        m_start->setTextFormat(Qt::PlainText);
        m_start->setAlignment(Qt::AlignCenter);
        m_start->setWordWrap(true);
        layout()->addWidget(m_start);
    }
    m_start->setText(text);
}

} // namespace bidlark::gui
