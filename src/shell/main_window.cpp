/*
 * Builds and runs the main window: page buttons, page panels, menus, footer and a proxy style,
 * then loads the settings, applies the language, lays out the pages and opens the identification
 * page. Every page button and its menu item go through showPage, which hides every panel and
 * resets page state before showing the chosen panels and marking the button. A language change
 * writes the settings file, puts the catalogue texts into the controls again and reads the encoder
 * again. The link reports to this window, whose traffic lines go to the traffic window. On
 * destruction the port is closed before the receive thread is stopped.
 */
#include "shell/main_window.h"

#include <QApplication>
#include <QFont>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QResizeEvent>
#include <QScreen>

#include "config/load_save_page.h"
#include "config/load_save_panel.h"
#include "connection/identification_panel.h"
#include "connection/position_monitor.h"
#include "connection/position_panel.h"
#include "factory/factory_page.h"
#include "factory/factory_panel.h"
#include "link/ui_dispatch.h"
#include "model/family_profile.h"
#include "params/analog_panel.h"
#include "params/parallel_panel.h"
#include "params/ssi_panel.h"
#include "shell/about_box.h"
#include "shell/qt_dialogs.h"
#include "shell/settings_file.h"
#include "shell/traffic_window.h"
#include "shell/trend_menu.h"
#include "widgets/apply_language.h"
#include "widgets/grid.h"
#include "widgets/pictures.h"
#include "widgets/window_font.h"

namespace orvo::shell {

namespace {
// Language codes read from and written to the settings file; languageOf maps every code other than
// kItalian to English.
constexpr int kItalian = 1;
constexpr int kEnglish = 2;
constexpr int kStackOverlap = 3;  // neighbouring page buttons overlap by 3 pixels
constexpr int kTrafficWindowWidth = 330;
// Footer offsets in pixels used by placeFooter: left edge of the text lines, gap between the
// e-mail line and the link, gap between the link and the first flag, and room under the bottom
// line.
constexpr int kFooterLeft = 10;
constexpr int kLinkGap = 3;
constexpr int kFlagGap = 20;
constexpr int kFooterBottomGap = 5;
// Relative to the bundle's working folder; FormCreate joins the two.
constexpr const char* kAnimationClip = "File_data/reading.gif";

constexpr int kHintDelayMs = 250;
constexpr int kHintDurationMs = 30000;
// The drop-down button of a list. The base style's is 19 pixels; the grid gives a list 110, and
// the longest items ("CCW (inverted)") need the pixels a narrower button leaves. The arrow itself
// is 8 pixels wide and keeps its size.
constexpr int kListButtonWidth = 12;

// The window's look beyond the base style: hints appear a quarter of a second after the pointer
// comes to rest, and a list's drop-down button is narrow, its text field wider by as much.
class WindowStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    // Only the tool tip wake-up delay is changed; every other hint comes from the base style.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == QStyle::SH_ToolTip_WakeUpDelay) {
            return kHintDelayMs;
        }
        return QProxyStyle::styleHint(hint, option, widget, data);
    }

    // Both sub-controls are moved by the same amount, so the button and the field still meet. With
    // a 19-pixel base button, spare is 19 - 12 = 7: left to right, the arrow's left edge moves
    // right by 7 and the field's right edge by 7 as well.
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override {
        QRect rect = QProxyStyle::subControlRect(control, option, sub, widget);
        if (control != CC_ComboBox || (sub != SC_ComboBoxArrow && sub != SC_ComboBoxEditField)) {
            return rect;
        }
        // The arrow's rectangle is asked for even when the field is wanted, so that both use one
        // spare width.
        const QRect button = QProxyStyle::subControlRect(control, option, SC_ComboBoxArrow, widget);
        const int spare = button.width() - kListButtonWidth;
        // A base button already 12 pixels wide or narrower leaves both rectangles as the base
        // style made them.
        if (spare <= 0) {
            return rect;
        }
        // The button is on the trailing side: right, or left in a right-to-left layout.
        const bool rightToLeft = option->direction == Qt::RightToLeft;
        if (sub == SC_ComboBoxArrow) {
            return rightToLeft ? rect.adjusted(0, 0, -spare, 0) : rect.adjusted(spare, 0, 0, 0);
        }
        return rightToLeft ? rect.adjusted(-spare, 0, 0, 0) : rect.adjusted(0, 0, spare, 0);
    }
};

// Code 2, and any unknown code read from the settings file, gives English.
text::Language languageOf(int code) {
    return code == kItalian ? text::Language::Italian : text::Language::English;
}
}  // namespace

ClickableLabel::ClickableLabel(const QString& objectName, QWidget* parent) : QLabel(parent) {
    setObjectName(objectName);
    setCursor(Qt::PointingHandCursor);
}

// Fires only for a left-button release that ends inside the label, so pressing and dragging off
// cancels the click; the base handler runs in every case.
void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
    QLabel::mouseReleaseEvent(event);
}

// With no product id in the family's profile, the language's home page is returned; otherwise the
// product page, whose path segment is "ita" for kItalian and "eng" for any other code, with the id
// as query value.
QString productLinkFor(int languageCode, model::Family family) {
    const std::string_view product = model::profileOf(family).productId;
    if (product.empty()) {
        return QString::fromLatin1(languageCode == kItalian ? ProductSite::kItalianHome
                                                            : ProductSite::kInternationalHome);
    }
    const QString language =
        languageCode == kItalian ? QStringLiteral("ita") : QStringLiteral("eng");
    return QString::fromLatin1(ProductSite::kSite) +
           QStringLiteral("/%1/prodotti2.php?idprod=%2&ID=2")
               .arg(language,
                    QLatin1String(product.data(), static_cast<qsizetype>(product.size())));
}

// The order matters: the fallback services go into the bundle before anything uses it, the port
// list before the link that takes its resolver, and the menus and footer before addTrendWindow and
// FormCreate, which use them.
TForm1::TForm1(PlatformBundle bundle, QWidget* parent)
    : QMainWindow(parent), bundle_(std::move(bundle)) {
    setObjectName(QStringLiteral("Form1"));
    // Every control inherits the window's type unless it sets a size or weight of its own.
    setFont(widgets::windowFont());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The unique_ptr owns the fallback, and the bundle holds only a pointer to it, so ownLister_
    // must outlive every use of bundle_.portLister.
    if (bundle_.portLister == nullptr) {
        ownLister_ = std::make_unique<platform::FixedPortLister>();
        bundle_.portLister = ownLister_.get();
    }
    // A window built without a dialogs service still shows its messages on the desktop.
    if (bundle_.dialogs == nullptr) {
        ownDialogs_ = std::make_unique<QtDialogs>();
        bundle_.dialogs = ownDialogs_.get();
    }
    // The link is given the port list's resolver, so portList_ has to exist first.
    portList_ = std::make_unique<link::PortList>(*bundle_.portLister);
    link_ = std::make_unique<link::Link>(bundle_.serialDevices, portList_->resolver());
    // Registers this window as the link's traffic sink, with a dispatcher bound to this window.
    link_->setTrafficSink(this, link::dispatcherFor(this));

    central_ = new QWidget(this);
    central_->setObjectName(QStringLiteral("client"));
    setCentralWidget(central_);

    // Made without a picture and hidden; it is in none of the stacking or reset lists below.
    SpeedButton1 = new widgets::SpeedButton(QStringLiteral("SpeedButton1"), QString(), central_);
    SpeedButton1->hide();
    SpeedButton2 = new widgets::SpeedButton(QStringLiteral("SpeedButton2"),
                                            widgets::pictures::kIdentification, central_);
    SpeedButton4 = new widgets::SpeedButton(QStringLiteral("SpeedButton4"),
                                            widgets::pictures::kConfiguration, central_);
    SpeedButton7 = new widgets::SpeedButton(QStringLiteral("SpeedButton7"),
                                            widgets::pictures::kLoadSave, central_);
    SpeedButton8 = new widgets::SpeedButton(QStringLiteral("SpeedButton8"),
                                            widgets::pictures::kFactory, central_);
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
    connect(SpeedButton7, &QToolButton::clicked, this, [this] { SpeedButton7Click(); });
    connect(SpeedButton8, &QToolButton::clicked, this, [this] { SpeedButton8Click(); });

    // Parented to the client area; their positions and sizes are set in LayoutMainWindow.
    Panel1 = new connection::IdentificationPanel(central_);
    Panel2 = new connection::PositionPanel(central_);
    Panel3 = new params::SsiPanel(central_);
    Panel4 = new params::AnalogPanel(central_);
    Panel5 = new params::ParallelPanel(central_);
    Panel6 = new config::LoadSavePanel(central_);
    Panel7 = new factory::FactoryPanel(central_);

    buildMenus();
    buildFooter();
    connectPages();
    // Needs buildMenus first: the trend item is inserted before caricaprmdef1 in Setup1.
    addTrendWindow(*this);
    // Needs the footer: ApplyLanguage ends in UpdateProductLink, which sets Label93's hint.
    FormCreate();

    // The traffic window exists from the start, hidden, so lines have somewhere to go.
    trafficWindow_ = new TForm2(this);
}

TForm1::~TForm1() {
    FormDestroy();
}

// Menu titles and item captions are left empty here; each gets an object name, by which the
// language step fills in its text.
void TForm1::buildMenus() {
    // Each action is parented to the window, which deletes it with itself.
    auto action = [](const char* name, QObject* parent) {
        auto* a = new QAction(parent);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    menuBar()->setObjectName(QStringLiteral("MainMenu"));
    file1 = menuBar()->addMenu(QString());
    file1->setObjectName(QStringLiteral("file1"));
    Identification1 = action("Identification1", this);
    SSIconfiguration1 = action("SSIconfiguration1", this);
    LoadorSaveconfig1 = action("LoadorSaveconfig1", this);
    Exit1 = action("Exit1", this);
    file1->addAction(Identification1);
    file1->addAction(SSIconfiguration1);
    file1->addAction(LoadorSaveconfig1);
    file1->addSeparator();
    file1->addAction(Exit1);

    Setup1 = menuBar()->addMenu(QString());
    Setup1->setObjectName(QStringLiteral("Setup1"));
    Language1 = Setup1->addMenu(QString());
    Language1->setObjectName(QStringLiteral("Language1"));
    Italiano1 = action("Italiano1", this);
    // The language items get their own fixed names and flags here.
    Italiano1->setText(QStringLiteral("Italiano"));
    Italiano1->setIcon(QIcon(widgets::pictures::flagItalian()));
    English1 = action("English1", this);
    English1->setText(QStringLiteral("English"));
    English1->setIcon(QIcon(widgets::pictures::flagBritish()));
    Language1->addAction(Italiano1);
    Language1->addAction(English1);
    Setup1->addSeparator();
    Viewmessage1 = action("Viewmessage1", this);
    Viewmessage1->setVisible(false);  // shown only on the maker's own computers
    caricaprmdef1 = action("caricaprmdef1", this);
    Setup1->addAction(Viewmessage1);
    Setup1->addAction(caricaprmdef1);

    about1 = action("about1", this);
    menuBar()->addAction(about1);

    // A disabled or hidden page button ignores its menu item too.
    auto usable = [](QWidget* button) { return button->isEnabled() && !button->isHidden(); };
    connect(Identification1, &QAction::triggered, this, [this, usable] {
        if (usable(SpeedButton2))
            SpeedButton2Click();
    });
    connect(SSIconfiguration1, &QAction::triggered, this, [this, usable] {
        if (usable(SpeedButton4))
            SpeedButton4Click();
    });
    connect(LoadorSaveconfig1, &QAction::triggered, this, [this, usable] {
        if (usable(SpeedButton7))
            SpeedButton7Click();
    });
    // Exit closes the window rather than ending the application directly.
    connect(Exit1, &QAction::triggered, this, &QWidget::close);
    connect(Italiano1, &QAction::triggered, this, [this] { Italiano1Click(); });
    connect(English1, &QAction::triggered, this, [this] { English1Click(); });
    connect(Viewmessage1, &QAction::triggered, this, [this] { ShowTrafficWindow(); });
    connect(caricaprmdef1, &QAction::triggered, this, [this] {
        // Nothing to restore while no encoder is found.
        if (state_.found) {
            connection_->BitBtn6Click();
        }
    });
    connect(about1, &QAction::triggered, this, [this] { about1Click(); });
}

// Every footer item is sized to its content, because placeFooter chains positions from the widths
// and heights.
void TForm1::buildFooter() {
    Image10 = widgets::makeLabel(QStringLiteral("Image10"), central_);
    Image10->setPixmap(widgets::pictures::logo());
    Image10->adjustSize();
    Label95 = widgets::makeLabel(QStringLiteral("Label95"), central_,
                                 QStringLiteral("tel. +39 02 0000 0000 - fax +39 02 0000 0001"));
    Label104 = widgets::makeLabel(QStringLiteral("Label104"), central_,
                                  QStringLiteral("e-mail: info@orvo.example  -"));
    // adjustSize follows the font change, so that each label's size fits the smaller text.
    for (QLabel* line : {Label95, Label104}) {
        QFont small = line->font();
        small.setPixelSize(11);
        line->setFont(small);
        line->adjustSize();
    }
    Label93 = new ClickableLabel(QStringLiteral("Label93"), central_);
    Label93->setText(QStringLiteral("www.orvo.example"));
    QFont linkFont = Label93->font();
    linkFont.setPixelSize(11);
    linkFont.setUnderline(true);
    Label93->setFont(linkFont);
    Label93->setStyleSheet(QStringLiteral("color: #0b4f8a;"));
    Label93->adjustSize();
    connect(Label93, &ClickableLabel::clicked, this, [this] { Label93Click(); });

    Image37 = new ClickableLabel(QStringLiteral("Image37"), central_);
    Image37->setPixmap(widgets::pictures::flagItalian());
    Image37->adjustSize();
    Image38 = new ClickableLabel(QStringLiteral("Image38"), central_);
    Image38->setPixmap(widgets::pictures::flagBritish());
    Image38->adjustSize();
    // The flags do what the language menu items do.
    connect(Image37, &ClickableLabel::clicked, this, [this] { Italiano1Click(); });
    connect(Image38, &ClickableLabel::clicked, this, [this] { English1Click(); });
}

// The dynamic_cast check keeps a second window from wrapping the proxy style in another one; the
// proxy is built on the current style by name.
void TForm1::FormCreate() {
    if (dynamic_cast<WindowStyle*>(QApplication::style()) == nullptr) {
        QApplication::setStyle(new WindowStyle(QApplication::style()->name()));
    }
    const SettingsRead settings = readSettings(bundle_.workingFolder);
    // The warning label shows only when the settings could not be read.
    Panel1->Label53->setVisible(settings.failed);
    // Texts come before the layout and the first page, so those steps see the chosen language.
    ApplyLanguage(settings.languageCode);
    LayoutMainWindow();
    ResetPageState();
    SpeedButton2Click();
    // The flag keeps the receive thread from being started twice and tells FormDestroy whether to
    // stop it.
    if (!receiveThreadStarted_) {
        link_->start();
        receiveThreadStarted_ = true;
    }
    // A missing or unreadable clip leaves the animation empty; the rest works as usual.
    Panel2->Animate1->setFileName(
        QString::fromStdString((bundle_.workingFolder / kAnimationClip).string()));
}

// Disconnects every receiver of the baud-rate box's text change, not only this window's.
void TForm1::FormDestroy() {
    // The encoder state goes before the controls; the baud-rate box stops reporting to it.
    QObject::disconnect(Panel1->ComboBox2, &QComboBox::currentTextChanged, nullptr, nullptr);
    // The port goes first, so that a read in progress ends before the thread is stopped.
    link_->closeActivePort();
    if (receiveThreadStarted_) {
        link_->receiveThread().stop();
        receiveThreadStarted_ = false;
    }
}

// The base class handles the event first; the footer is then anchored to the new height.
void TForm1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TForm1::FormResize() {
    placeFooter();
}

// Places the footer from the bottom up. With a client height h, Label104 sits at h - its height -
// 5, Label95 directly above it, the logo above Label95, the link 3 pixels right of Label104, the
// Italian flag 20 pixels right of the link and 3 pixels higher, and the British flag at the
// Italian flag's x plus the British flag's width plus 10. It returns until the footer exists.
void TForm1::placeFooter() {
    if (Label104 == nullptr) {
        return;
    }
    const int h = central_->height();
    Label104->move(kFooterLeft, h - Label104->height() - kFooterBottomGap);
    Label93->move(Label104->x() + Label104->width() + kLinkGap, Label104->y());
    Label95->move(kFooterLeft, Label104->y() - Label95->height());
    Image10->move(0, Label95->y() - Image10->height());
    Image37->move(Label93->x() + Label93->width() + kFlagGap, Label93->y() - 3);
    Image38->move(Image37->x() + Image38->width() + 10, Image37->y());
}

// The code is kept for UpdateProductLink. The catalogue texts go into the controls by object name.
void TForm1::ApplyLanguage(int languageCode) {
    languageCode_ = languageCode;
    catalogue_.setLanguage(languageOf(languageCode));
    widgets::applyLanguage(this, catalogue_);
    // Hints stay up to 30 seconds, long enough to read the longer ones.
    for (QWidget* widget : findChildren<QWidget*>()) {
        widget->setToolTipDuration(kHintDurationMs);
    }
    // The unit labels wait for the configuration page to say "mA" or "V".
    UpdateProductLink();
}

// Identify and readParameters act on the connection and procedure objects, which must be set by
// then.
void TForm1::changeLanguage(int languageCode) {
    // The file comes first, so the choice holds for the next run even if the rest fails.
    writeSettings(bundle_.workingFolder, languageCode);
    ApplyLanguage(languageCode);
    // The lists were refilled without a selection: read the encoder to select them again.
    connection_->Identify();
    procedures_->readParameters();
}

void TForm1::Italiano1Click() {
    changeLanguage(kItalian);
}
void TForm1::English1Click() {
    changeLanguage(kEnglish);
}

// Sets the starting state: identification usable, configuration and load/save shown but disabled,
// factory hidden. The buttons go to x = 0 before StackPageButtons sets their heights.
void TForm1::LayoutMainWindow() {
    using namespace widgets::grid;
    ClearConfigSummary();
    resize(kWindowWidth, kWindowHeight);

    SpeedButton2->setVisible(true);
    SpeedButton2->setEnabled(true);
    SpeedButton4->setVisible(true);
    SpeedButton4->setEnabled(false);
    SpeedButton7->setVisible(true);
    SpeedButton7->setEnabled(false);
    SpeedButton8->setVisible(false);
    for (widgets::SpeedButton* b : {SpeedButton2, SpeedButton4, SpeedButton7, SpeedButton8}) {
        b->move(0, b->y());
    }

    Image10->move(0, Image10->y());
    Label95->move(kFooterLeft, Label95->y());
    Label104->move(kFooterLeft, Label104->y());
    StackPageButtons();
    placeFooter();

    // Pages that fill the whole page area.
    for (widgets::PagePanel* page :
         std::initializer_list<widgets::PagePanel*>{Panel1, Panel6, Panel7}) {
        page->setGeometry(kPageLeft, kPageTop, kPageWidth, kPageHeight);
        page->layoutPage();
    }
    // The position panel keeps its own height; the family pages go below it.
    Panel2->setGeometry(kPageLeft, kPageTop, kPageWidth, Panel2->height());
    Panel2->layoutPage();
    // The family pages overlap the position panel by one pixel and end where the full pages end.
    // With a position panel 100 high, they start at kPageTop + 99 and are kPageHeight - 99 high.
    const int familyTop = Panel2->y() + Panel2->height() - 1;
    const int familyHeight = kPageHeight - Panel2->height() + 1;
    for (widgets::PagePanel* page :
         std::initializer_list<widgets::PagePanel*>{Panel3, Panel4, Panel5}) {
        page->setGeometry(kPageLeft, familyTop, kPageWidth, familyHeight);
        page->layoutPage();
    }
    // After layoutPage, so that the first items are selected in lists that are laid out.
    Panel3->selectFirstItems();
    Panel4->selectFirstItems();
    Panel5->selectFirstItems();
}

void TForm1::ClearConfigSummary() {
    loadSavePage->ClearConfigSummary();
}

// Called at the start of every showPage, so that only the panels it shows stay visible and only
// its button is marked.
void TForm1::ResetPageState() {
    for (QWidget* page :
         std::initializer_list<QWidget*>{Panel1, Panel2, Panel3, Panel4, Panel5, Panel6, Panel7}) {
        page->hide();
    }
    for (widgets::SpeedButton* b : {SpeedButton2, SpeedButton4, SpeedButton7, SpeedButton8}) {
        b->setSelectedPage(false);
    }
    for (widgets::PagePanel* page : std::initializer_list<widgets::PagePanel*>{
             Panel1, Panel2, Panel3, Panel4, Panel5, Panel6, Panel7}) {
        page->resetPageState();
    }
    loadSavePage->showCaptions();
    UpdateProductLink();
}

// Hidden buttons are skipped and leave no gap; each button starts kStackOverlap pixels above the
// end of the one before. Three visible 40-pixel buttons go to y = 0, 37 and 74.
void TForm1::StackPageButtons() {
    int h = 0;
    for (widgets::SpeedButton* b : {SpeedButton2, SpeedButton4, SpeedButton7, SpeedButton8}) {
        if (!b->isHidden()) {
            b->move(b->x(), h);
            h += b->height() - kStackOverlap;
        }
    }
}

// Depends on the language and the encoder's family, so it is called after either changes; the hint
// shows the address that a click opens.
void TForm1::UpdateProductLink() {
    productLink_ = productLinkFor(languageCode_, state_.family);
    Label93->setToolTip(productLink_);
}

void TForm1::Label93Click() {
    // Without an openUrl callback in the bundle a click does nothing.
    if (bundle_.openUrl) {
        bundle_.openUrl(productLink_);
    }
}

// Panels are shown and raised in the order given, so the last one ends up on top where they
// overlap.
void TForm1::showPage(widgets::SpeedButton* button, std::initializer_list<QWidget*> panels) {
    ResetPageState();
    for (QWidget* panel : panels) {
        panel->show();
        panel->raise();
    }
    button->setSelectedPage(true);
}

void TForm1::SpeedButton2Click() {
    showPage(SpeedButton2, {Panel1});
    connection_->opened();
}

void TForm1::offerParameterPages(bool familyKnown) {
    // An output type that names no family keeps the parameter pages out of reach; the load/save
    // button stays in its place, disabled.
    SpeedButton4->setVisible(familyKnown);
    SpeedButton4->setEnabled(familyKnown);
    SpeedButton7->show();
    SpeedButton7->setEnabled(familyKnown);
    // The menu item follows the button's visibility; its handler also checks the button.
    SSIconfiguration1->setVisible(familyKnown);
}

// With a family whose page cannot be found, only the position panel is shown. Reading comes before
// polling starts.
void TForm1::SpeedButton4Click() {
    if (QWidget* familyPanel = configurationPanelOf(state_.family)) {
        showPage(SpeedButton4, {Panel2, familyPanel});
    } else {
        showPage(SpeedButton4, {Panel2});
    }
    positionProcedures_->readBeforePolling();
    positionMonitor->startPolling();
}

// Gives nullptr when the profile has no page name, and also when no child page has that name,
// since findChild returns nullptr then.
QWidget* TForm1::configurationPanelOf(model::Family family) const {
    // The family's page is found by its name, so a family brings its page with its row alone.
    const std::string_view name = model::profileOf(family).configurationPanel;
    if (name.empty()) {
        return nullptr;
    }
    return findChild<widgets::PagePanel*>(
        QLatin1String(name.data(), static_cast<qsizetype>(name.size())));
}

void TForm1::SpeedButton7Click() {
    showPage(SpeedButton7, {Panel6});
    loadSavePage->opened();
    procedures_->readSummaryParameters();
}

void TForm1::SpeedButton8Click() {
    showPage(SpeedButton8, {Panel7});
    factoryPage->opened();
}

// Lines that come while there is no traffic window are dropped.
void TForm1::appendLine(const std::string& line) {
    if (trafficWindow_ != nullptr) {
        trafficWindow_->appendLine(QString::fromStdString(line));
    }
}

// The failure is shown as catalogue text in the language chosen at that moment.
void TForm1::receiveFailure(link::RxFailure failure) {
    if (trafficWindow_ != nullptr) {
        trafficWindow_->appendLine(catalogue_.text(link::rxFailureKey(failure)));
    }
}

// Each call makes a new window and moves trafficWindow_ to it, so later lines go only to the
// newest. It opens beside the main window's frame, at the same top and height.
void TForm1::ShowTrafficWindow() {
    auto* window = new TForm2(this);
    trafficWindow_ = window;
    window->show();
    window->setWindowTitle(QStringLiteral("RS232"));
    window->setGeometry(x() + frameGeometry().width(), y(), kTrafficWindowWidth, height());
    window->appendLine(QStringLiteral(" "));
    window->appendLine(QStringLiteral(" "));
}

// Centred over the main window and modal until closed.
void TForm1::about1Click() {
    TForm3 box(this, catalogue_.text("TxtAbout"));
    box.move(geometry().center() - box.rect().center());
    box.exec();
}

}  // namespace orvo::shell
