#include "U_Preview.h"

#include "U_RelatorioExportar.h"

#include "controls/NumEdit.h"
#include "platform/viewer/ReportViewer.h"
#include "platform/ui/Application.h"
#include "platform/ui/KeyConventions.h"
#include "platform/ui/SpeedButton.h"
#include "platform/text/TextConversions.h"
#include "platform/ui/WindowFont.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>

#include <stdexcept>
#include <utility>

namespace {

constexpr int kPageScrollLines = 10; // Page Up / Page Down move ten increments

// The zoom list's items carry what they do as their data: a percentage, or
// one of the two fitting modes (no percentage is zero or negative).
constexpr int kPageWidth = 0;
constexpr int kWholePage = -1;

struct ZoomItem {
    const char* caption;
    int choice; // a percentage, kPageWidth or kWholePage
};

constexpr ZoomItem kZoomItems[] = {
    {"Largura da Página", kPageWidth}, {"Página Inteira", kWholePage}, {"Tamanho Normal", 100},
    {"10%", 10}, {"25%", 25}, {"50%", 50}, {"75%", 75}, {"100%", 100}, {"150%", 150},
};

QFrame* loweredPanel(QWidget& parent, const QString& name, const QRect& geometry)
{
    auto* panel = new QFrame(&parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setGeometry(geometry);
    return panel;
}

QLabel* groupCaption(QWidget& parent, const QString& name, const QString& text)
{
    auto* label = new QLabel(text, &parent);
    label->setObjectName(name);
    label->move(6, 3);
    return label;
}

} // namespace

template <class F>
void TF_Preview::Connect(ui::SpeedButton* button, F handler)
{
    button->OnClick = [this, handler](QObject* Sender) { (this->*handler)(Sender); };
}

TF_Preview::TF_Preview(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("F_Preview"));
    setWindowTitle(QStringLiteral("Visualização"));
    setFont(ui::windowFont(11));
    resize(979, 692);
    setWindowState(Qt::WindowMaximized);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    BuildToolBar();
    layout->addWidget(ToolBar1);
    auto* toolBarEdge = new QFrame(this); // the tool bar's bottom edge line
    toolBarEdge->setFrameShape(QFrame::HLine);
    toolBarEdge->setFrameShadow(QFrame::Sunken);
    toolBarEdge->setFixedHeight(2);
    layout->addWidget(toolBarEdge);

    ppViewer1 = new report::ReportViewer(this);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    ppViewer1->deadSpace = 30;
    ppViewer1->setZoomSetting(report::ReportViewer::ZoomSetting::PageWidth);
    ppViewer1->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(ppViewer1, 1);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(15);
    L_Status = new QLabel(QStringLiteral("..."), Panel1);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    L_Status->setFont(ui::windowFont(11, true));
    auto* statusLayout = new QHBoxLayout(Panel1);
    statusLayout->setContentsMargins(2, 0, 2, 0);
    statusLayout->addWidget(L_Status);
    layout->addWidget(Panel1);

    BuildPopupMenu();

    auto& app = ui::Application::instance();
    connect(ppViewer1, &report::ReportViewer::pageChanged, this,
            app.guarded(this, [this] { ppViewer1PageChange(ppViewer1); }));
    connect(ppViewer1, &report::ReportViewer::statusChanged, this,
            app.guarded(this, [this] { ppViewer1StatusChange(ppViewer1); }));
    connect(NumEdit1, &TNumEdit::OnEnter, this, app.guarded(this, [this](QObject* s) { NumEdit1Enter(s); }));
    connect(NumEdit1, &TNumEdit::OnExit, this, app.guarded(this, [this](QObject* s) { NumEdit1Exit(s); }));
    // Only a choice of the user changes the zoom, never a selection made here.
    connect(AdrockComboBox1, &QComboBox::activated, this,
            app.guarded(this, [this] { AdrockComboBox1Change(AdrockComboBox1); }));
    NumEdit1->installEventFilter(this);

    // The page box is first in tab order, so it has the focus when the
    // window opens.
    setTabOrder(NumEdit1, AdrockComboBox1);
    NumEdit1->setFocus();
}

TF_Preview::~TF_Preview() = default;

void TF_Preview::BuildToolBar()
{
    ToolBar1 = new QWidget(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(53);
    auto* row = new QHBoxLayout(ToolBar1);
    row->setContentsMargins(0, 2, 0, 3);
    row->setSpacing(0);

    auto addButton = [&](const QString& name, const QString& caption, const QString& hint,
                         QStyle::StandardPixmap glyph) {
        auto* button = new ui::SpeedButton(ToolBar1);
        button->setObjectName(name);
        button->setText(caption);
        button->setToolTip(hint);
        button->setIcon(style()->standardIcon(glyph));
        button->setIconSize(QSize(24, 24));
        button->setToolBarLook(QSize(65, 50));
        row->addWidget(button);
        return button;
    };
    B_Sair = addButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"),
                       QStyle::SP_DialogCloseButton);
    B_Imprime = addButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                          QStringLiteral("Imprimir o relatório"), QStyle::SP_DialogSaveButton);
    B_Exportar = addButton(QStringLiteral("B_Exportar"), QStringLiteral("E&xportar"), QStringLiteral("Exportar"),
                           QStyle::SP_DriveFDIcon);
    B_Exportar->hide(); // until the owner hands the rows
    Connect(B_Sair, &TF_Preview::B_SairClick);
    Connect(B_Imprime, &TF_Preview::B_ImprimeClick);
    Connect(B_Exportar, &TF_Preview::B_ExportarClick);

    ToolButton7 = new QFrame(ToolBar1);
    ToolButton7->setObjectName(QStringLiteral("ToolButton7"));
    ToolButton7->setFrameShape(QFrame::VLine);
    ToolButton7->setFrameShadow(QFrame::Sunken);
    ToolButton7->setFixedWidth(8);
    row->addWidget(ToolButton7);

    Panel4 = new QWidget(ToolBar1);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFixedSize(543, 50);
    row->addWidget(Panel4);
    row->addStretch(1);
    BuildPagingGroup(*Panel4);
    BuildZoomGroup(*Panel4);

}

ui::SpeedButton* TF_Preview::AddPagingButton(QWidget& parent, const QString& name, int left, const QString& hint,
                                             QStyle::StandardPixmap glyph)
{
    auto* button = new ui::SpeedButton(&parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIcon(style()->standardIcon(glyph));
    button->setGeometry(left, 19, 25, 25);
    return button;
}

void TF_Preview::BuildPagingGroup(QWidget& parent)
{
    Panel2 = loweredPanel(parent, QStringLiteral("Panel2"), QRect(0, 0, 155, 49));
    Label2 = groupCaption(*Panel2, QStringLiteral("Label2"), QStringLiteral("Paginação"));

    SpeedButton3 = AddPagingButton(*Panel2, QStringLiteral("SpeedButton3"), 7, QStringLiteral("Primeira página"),
                                   QStyle::SP_MediaSkipBackward);
    SpeedButton4 = AddPagingButton(*Panel2, QStringLiteral("SpeedButton4"), 34, QStringLiteral("Página anterior"),
                                   QStyle::SP_MediaSeekBackward);
    NumEdit1 = new TNumEdit(Panel2);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    NumEdit1->SetAlignment(Qt::AlignHCenter);
    NumEdit1->SetDecimals(0);
    NumEdit1->SetShowSeparator(true);
    NumEdit1->SetValue(1);
    NumEdit1->setFont(ui::windowFont(13, true));
    NumEdit1->setGeometry(61, 20, 34, 24);
    SpeedButton5 = AddPagingButton(*Panel2, QStringLiteral("SpeedButton5"), 98, QStringLiteral("Próxima página"),
                                   QStyle::SP_MediaSeekForward);
    SpeedButton6 = AddPagingButton(*Panel2, QStringLiteral("SpeedButton6"), 125, QStringLiteral("Última página"),
                                   QStyle::SP_MediaSkipForward);
    Connect(SpeedButton3, &TF_Preview::SpeedButton3Click);
    Connect(SpeedButton4, &TF_Preview::SpeedButton4Click);
    Connect(SpeedButton5, &TF_Preview::SpeedButton5Click);
    Connect(SpeedButton6, &TF_Preview::SpeedButton6Click);
}

void TF_Preview::BuildZoomGroup(QWidget& parent)
{
    Panel3 = loweredPanel(parent, QStringLiteral("Panel3"), QRect(158, 0, 138, 49));
    Label3 = groupCaption(*Panel3, QStringLiteral("Label3"), QStringLiteral("Zoom"));
    AdrockComboBox1 = new QComboBox(Panel3);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->setToolTip(QStringLiteral("Zoom"));
    for (const ZoomItem& item : kZoomItems)
        AdrockComboBox1->addItem(QString::fromUtf8(item.caption), item.choice);
    AdrockComboBox1->setGeometry(7, 20, 124, 22);
}

void TF_Preview::BuildPopupMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto addItem = [&](const QString& name, const QString& caption, const QKeySequence& shortcut) {
        QAction* action = PopupMenu1->addAction(caption);
        action->setObjectName(name);
        action->setShortcut(shortcut);
        addAction(action); // the shortcut works anywhere in the window
        return action;
    };
    auto& app = ui::Application::instance();
    Imprime1 = addItem(QStringLiteral("Imprime1"), QStringLiteral("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P));
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N1"));
    Irparapgina1 = addItem(QStringLiteral("Irparapgina1"), QStringLiteral("Ir para página ..."),
                           QKeySequence(Qt::CTRL | Qt::Key_G));
    Zoom1 = addItem(QStringLiteral("Zoom1"), QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N3"));
    Sair1 = addItem(QStringLiteral("Sair1"), QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape));

    connect(Imprime1, &QAction::triggered, this, [this] { B_Imprime->click(); });
    connect(Irparapgina1, &QAction::triggered, this, app.guarded(this, [this] { NumEdit1->setFocus(); }));
    connect(Zoom1, &QAction::triggered, this, app.guarded(this, [this] { AdrockComboBox1->setFocus(); }));
    connect(Sair1, &QAction::triggered, this, [this] { B_Sair->click(); });

    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(mapToGlobal(at)); });
}

void TF_Preview::Execute(report::Report& Report)
{
    report_ = &Report;
    ppViewer1->setReport(&Report);
    ui::Application::instance().modal().runModal(*this);
}

void TF_Preview::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        ui::Application::instance().run(this, [this] { FormShow(this); });
}

void TF_Preview::FormShow(QObject*)
{
    Executed = false;
    AdrockComboBox1->setCurrentIndex(0); // no change handler: only a user's choice runs it
}

void TF_Preview::B_SairClick(QObject*)
{
    close();
}

void TF_Preview::B_ImprimeClick(QObject*)
{
    ppViewer1->print();
}

void TF_Preview::EnableExport(db::Query* rows, int columns)
{
    exportRows_ = rows;
    exportColumns_ = columns;
    B_Exportar->setVisible(rows != nullptr);
}

void TF_Preview::B_ExportarClick(QObject*)
{
    // While pages are being made the rows are in use by that generation.
    if (!exportRows_ || !report_ || ppViewer1->isProducing())
        return;
    TF_RelatorioExportar::Exportar(exportRows_, report_, exportColumns_);
}

void TF_Preview::SpeedButton3Click(QObject*)
{
    ppViewer1->firstPage();
}

void TF_Preview::SpeedButton4Click(QObject*)
{
    ppViewer1->priorPage();
}

void TF_Preview::SpeedButton5Click(QObject*)
{
    ppViewer1->nextPage();
}

void TF_Preview::SpeedButton6Click(QObject*)
{
    ppViewer1->lastPage();
}

void TF_Preview::NumEdit1Enter(QObject*)
{
    if (Executed)
        return;
    ppViewer1->produce();
    Executed = true;
}

void TF_Preview::NumEdit1Exit(QObject*)
{
    const QString text = ui::floatToText(NumEdit1->Value());
    const std::optional<int> page = ui::textToInt(text);
    if (!page)
        throw std::invalid_argument(QStringLiteral("'%1' não é um valor inteiro válido").arg(text).toStdString());
    ppViewer1->gotoPage(*page);
}

void TF_Preview::NumEdit1KeyDown(QObject* Sender, int Key, Qt::KeyboardModifiers Shift)
{
    QScrollBar& vertical = *ppViewer1->verticalScrollBar();
    QScrollBar& horizontal = *ppViewer1->horizontalScrollBar();
    const int bottom = vertical.maximum(); // the range less the visible height
    const bool onlyCtrl = Shift == Qt::ControlModifier;
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        NumEdit1Exit(Sender);
        break;
    case Qt::Key_PageUp:
        if (vertical.value() == 0) {
            ppViewer1->priorPage();
            vertical.setValue(vertical.maximum());
        } else {
            vertical.setValue(vertical.value() - kPageScrollLines * vertical.singleStep());
        }
        break;
    case Qt::Key_PageDown:
        if (vertical.value() == bottom) {
            ppViewer1->nextPage();
            vertical.setValue(0);
        } else {
            vertical.setValue(vertical.value() + kPageScrollLines * vertical.singleStep());
        }
        break;
    case Qt::Key_End:
        if (onlyCtrl)
            ppViewer1->lastPage();
        else
            vertical.setValue(bottom);
        break;
    case Qt::Key_Home:
        if (onlyCtrl)
            ppViewer1->firstPage();
        else
            vertical.setValue(0);
        break;
    case Qt::Key_Left:
        horizontal.setValue(horizontal.value() - horizontal.singleStep());
        break;
    case Qt::Key_Right:
        horizontal.setValue(horizontal.value() + horizontal.singleStep());
        break;
    case Qt::Key_Up:
        vertical.setValue(vertical.value() - vertical.singleStep());
        break;
    case Qt::Key_Down:
        vertical.setValue(vertical.value() + vertical.singleStep());
        break;
    default:
        break;
    }
}

void TF_Preview::AdrockComboBox1Change(QObject*)
{
    const int choice = AdrockComboBox1->currentData().toInt();
    if (choice == kPageWidth)
        ppViewer1->setZoomSetting(report::ReportViewer::ZoomSetting::PageWidth);
    else if (choice == kWholePage)
        ppViewer1->setZoomSetting(report::ReportViewer::ZoomSetting::WholePage);
    else if (choice > 0)
        ppViewer1->setZoomPercentage(choice);
    NumEdit1->setFocus();
}

void TF_Preview::ppViewer1PageChange(QObject*)
{
    NumEdit1->SetValue(ppViewer1->absolutePageNo());
}

void TF_Preview::ppViewer1StatusChange(QObject*)
{
    L_Status->setText(ppViewer1->statusText());
}

bool TF_Preview::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != NumEdit1)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::ShortcutOverride &&
        ui::isActionShortcut(*static_cast<QKeyEvent*>(event), PopupMenu1->actions())) {
        // The menu's shortcuts come before the box's own (its Ctrl+Z undo).
        event->ignore();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        ui::Application::instance().run(NumEdit1, [&] { NumEdit1KeyDown(NumEdit1, key->key(), key->modifiers()); });
    }
    return false; // the box gets every key
}
