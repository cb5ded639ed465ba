#include "LookupDialog.h"

#include "platform/ui/Application.h"
#include "platform/ui/KeyConventions.h"
#include "platform/ui/QueryTableModel.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/WindowFont.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QScopeGuard>
#include <QScreen>
#include <QShowEvent>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

LookupDialog::LookupDialog(QWidget* parent, const QString& name, const QSize& clientSize) : QWidget(parent)
{
    setObjectName(name);
    setWindowTitle(QStringLiteral("Pesquisa "));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(ui::windowFont(11));
    resize(clientSize);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* strip = new QFrame(this);
    strip->setObjectName(QStringLiteral("ToolBar1"));
    strip->setAutoFillBackground(true);
    QPalette white = strip->palette();
    white.setColor(QPalette::Window, Qt::white);
    strip->setPalette(white);
    strip->setFrameShape(QFrame::StyledPanel);
    toolBar_ = new QHBoxLayout(strip);
    toolBar_->setContentsMargins(1, 3, 1, 3);
    toolBar_->setSpacing(1);
    toolBar_->addStretch(1);
    outer->addWidget(strip);

    body_ = new QVBoxLayout;
    body_->setContentsMargins(0, 0, 0, 0);
    body_->setSpacing(0);
    outer->addLayout(body_, 1);
}

LookupDialog::~LookupDialog() = default;

LookupDialog::ModalResult LookupDialog::runModal()
{
    modalResult_ = ModalResult::None;
    ui::Application::instance().modal().runModal(*this);
    if (isVisible())
        hide(); // a runner that returned without closing the window
    return modalResult_;
}

void LookupDialog::B_OKClick(QObject*)
{
    endModal(ModalResult::OK);
}

void LookupDialog::B_CancelaClick(QObject*)
{
    endModal(ModalResult::Cancel);
}

void LookupDialog::endModal(ModalResult result)
{
    modalResult_ = result;
    close();
}

void LookupDialog::acceptSoon()
{
    if (!showing_) {
        endModal(ModalResult::OK);
        return;
    }
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            endModal(ModalResult::OK);
    });
}

void LookupDialog::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    // Centred on the screen every time it opens, as the report window is.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    showing_ = true;
    const auto done = qScopeGuard([this] { showing_ = false; });
    ui::Application::instance().run(this, [this] { FormShow(this); });
}

ui::SpeedButton* LookupDialog::addToolButton(const QString& name, const QString& caption, const QString& hint,
                                             QStyle::StandardPixmap glyph)
{
    auto* button = new ui::SpeedButton(this);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setIcon(style()->standardIcon(glyph));
    button->setToolBarLook(QSize(65, 26 + 14));
    toolBar_->insertWidget(toolBar_->count() - 1, button);
    return button;
}

void LookupDialog::addToolDivider(const QString& name)
{
    auto* divider = new QFrame(this);
    divider->setObjectName(name);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    divider->setFixedWidth(8);
    toolBar_->insertWidget(toolBar_->count() - 1, divider);
}

QTableView& LookupDialog::makeGrid(const QString& name)
{
    grid_ = new QTableView(this);
    grid_->setObjectName(name);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setShowGrid(true);
    grid_->verticalHeader()->setDefaultSectionSize(18);
    QHeaderView& titles = *grid_->horizontalHeader();
    titles.setSectionsClickable(true);
    titles.setHighlightSections(false);
    titles.setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titles.setFont(ui::windowFont(11, true));
    body_->addWidget(grid_, 1);
    setModel(new ui::QueryTableModel(Query, this));
    return *grid_;
}

void LookupDialog::setModel(ui::QueryTableModel* model)
{
    ui::QueryTableModel* old = model_;
    model_ = model;
    grid_->setModel(model_);
    delete old; // owned by the dialog as a child; no longer shown
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && Query.active() && current.row() < Query.recordCount())
                    Query.moveTo(current.row());
            });
}

QAction* LookupDialog::addMenuItem(QMenu& menu, const QString& name, const QString& caption,
                                   const QList<QKeySequence>& keys, QWidget& scope, Qt::ShortcutContext context,
                                   const std::function<void()>& onClick)
{
    QAction* item = menu.addAction(caption);
    item->setObjectName(name);
    item->setShortcuts(keys);
    item->setShortcutContext(context);
    scope.addAction(item);
    connect(item, &QAction::triggered, this, ui::Application::instance().guarded(this, onClick));
    return item;
}

void LookupDialog::useAsContextMenu(QWidget& widget, QMenu& menu)
{
    widget.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&widget, &QWidget::customContextMenuRequested, &menu,
            [&widget, &menu](const QPoint& at) { menu.popup(widget.mapToGlobal(at)); });
}

LookupDialog::GridMenu LookupDialog::addGridMenu(const QString& searchCaption, const std::function<void()>& onSearch,
                                                 const std::function<void()>& onOK,
                                                 const std::function<void()>& onCancel)
{
    GridMenu m;
    m.menu = new QMenu(this);
    m.menu->setObjectName(QStringLiteral("PopupMenu1"));
    m.search = addMenuItem(*m.menu, QStringLiteral("Pesquisar1"), searchCaption, {QKeySequence(Qt::Key_F3)}, *this,
                           Qt::WindowShortcut, onSearch);
    m.menu->addSeparator();
    m.ok = addMenuItem(*m.menu, QStringLiteral("OK1"), QStringLiteral("OK"), ui::enterShortcuts(), *grid_,
                       Qt::WidgetShortcut, onOK);
    m.cancel = addMenuItem(*m.menu, QStringLiteral("Cancela1"), QStringLiteral("Cancela"),
                           {QKeySequence(Qt::Key_Escape)}, *this, Qt::WindowShortcut, onCancel);
    useAsContextMenu(*grid_, *m.menu);
    return m;
}

void LookupDialog::changeQuery(const std::function<void(db::Query&)>& change)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    model_->reload(change);
    if (Query.active()) {
        grid_->resizeColumnsToContents(); // the texts show whole; the grid scrolls sideways
        QueryAfterOpen();
        followQueryRow();
    }
}

void LookupDialog::closeQuery()
{
    model_->reload([](db::Query& query) { query.close(); });
}

void LookupDialog::followQueryRow()
{
    if (Query.isEmpty())
        return;
    int column = 0;
    while (column < model_->columnCount() - 1 && grid_->isColumnHidden(column))
        ++column;
    grid_->setCurrentIndex(model_->index(Query.recNo(), column));
}
