/*
 * Checks that WindowHarness drives widgets as a user would. Each test builds its own window and
 * connects handlers that record what the widgets emit. It then opens the window through the
 * harness, acts on controls by object name (with an index for a control array), and compares the
 * harness's return values, texts and warnings with what the handlers recorded. ListWindow supplies
 * a combo, a checkable list, a two-member radio array, a check box, a hidden button and a disabled
 * button, all looked up by their object names.
 */
#include <QTest>

#include "Controls.h"
#include "Form.h"
#include "FormBehaviour.h"
#include "WindowHarness.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// The harness drives windows as a user does; these check that what it
// reports and does is what the widgets went through.
class TestHarness : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void selectRunsTheHandlers();
    void checkItemsAndOptionButtons();
    void refusesHiddenDisabledAndMissingControls();
    void typesLettersBeyondAscii();
};

namespace {
struct ListWindow : Form
{
    ListWindow()
    {
        setObjectName("frmLists");
        auto *layout = new QVBoxLayout(this);
        cboTipPer = new QComboBox(this);
        cboTipPer->setObjectName("cboTipPer");
        cboTipPer->addItems({"Semanal", "Quincenal", "Mensual"});
        // Cleared so the combo starts with nothing chosen; filling an empty combo with addItems
        // would otherwise make index 0 current.
        cboTipPer->setCurrentIndex(-1);
        lstOptFlds = new QListWidget(this);
        lstOptFlds->setObjectName("lstOptFlds");
        for (const char *t : {"RFC", "CURP", "NSS"}) {
            auto *item = new QListWidgetItem(QString::fromLatin1(t), lstOptFlds);
            // Without the user-checkable flag, checkItem would have no check state to set and
            // itemChanged would not be the signal the test counts.
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
        // These radio buttons get no object names here; the tests reach them only as "optOrden"
        // with an index, so index 1 is the second button created.
        for (int i = 0; i < 2; ++i) {
            auto *opt = new QRadioButton(QStringLiteral("Orden %1").arg(i), this);
            optOrden.add(opt);
            layout->addWidget(opt);
        }
        chkRango = new QCheckBox("Rango", this);
        chkRango->setObjectName("chkRango");
        cmdHidden = new QPushButton("oculto", this);
        cmdHidden->setObjectName("cmdHidden");
        cmdOff = new QPushButton("apagado", this);
        cmdOff->setObjectName("cmdOff");
        cmdOff->setEnabled(false);
        for (QWidget *w : {static_cast<QWidget *>(cboTipPer), static_cast<QWidget *>(lstOptFlds),
                           static_cast<QWidget *>(chkRango), static_cast<QWidget *>(cmdHidden),
                           static_cast<QWidget *>(cmdOff)})
            layout->addWidget(w);
        // Hidden explicitly, because a child added before the window is shown would otherwise
        // appear with its siblings.
        cmdHidden->hide();
    }
    QComboBox *cboTipPer;
    QListWidget *lstOptFlds;
    ControlArray<QRadioButton> optOrden{"optOrden"};
    QCheckBox *chkRango;
    QPushButton *cmdHidden, *cmdOff;
};
} // namespace

void TestHarness::selectRunsTheHandlers()
{
    ListWindow w;
    QList<int> indexes;
    QStringList rows;
    connect(w.cboTipPer, &QComboBox::currentIndexChanged, this, [&](int i) { indexes << i; });
    connect(w.lstOptFlds, &QListWidget::currentRowChanged, this, [&](int r) { rows << w.lstOptFlds->item(r)->text(); });
    WindowHarness h(&w);
    QVERIFY(h.open());
    QVERIFY(h.select("cboTipPer", "Quincenal"));
    QVERIFY(h.selectIndex("cboTipPer", 2));
    // Exactly two changes are expected: 1 from the text "Quincenal" and 2 from selectIndex.
    QCOMPARE(indexes, (QList<int>{1, 2}));
    QCOMPARE(h.text("cboTipPer"), QStringLiteral("Mensual"));
    // A text that is not among the items returns false.
    QVERIFY(!h.select("cboTipPer", "Anual"));
    QVERIFY(h.select("lstOptFlds", "CURP"));
    QCOMPARE(rows, QStringList{"CURP"});
    // Selecting in the list is expected to move focus there, and focusKey reports the focused
    // control by its object name.
    QCOMPARE(h.focusKey(), QStringLiteral("lstOptFlds"));
}

void TestHarness::checkItemsAndOptionButtons()
{
    ListWindow w;
    QStringList changed;
    connect(w.lstOptFlds, &QListWidget::itemChanged, this, [&](QListWidgetItem *i) { changed << i->text(); });
    int toggles = 0;
    connect(w.chkRango, &QCheckBox::toggled, this, [&] { ++toggles; });
    WindowHarness h(&w);
    QVERIFY(h.open());
    // Row 2 is "NSS"; a single itemChanged for that row is expected.
    QVERIFY(h.checkItem("lstOptFlds", 2, true));
    QCOMPARE(changed, QStringList{"NSS"});
    QCOMPARE(w.lstOptFlds->item(2)->checkState(), Qt::Checked);
    QVERIFY(h.click("optOrden", 1));
    QVERIFY(w.optOrden[1]->isChecked());
    // The two buttons share a parent, so checking one leaves only that one checked.
    QVERIFY(!w.optOrden[0]->isChecked());
    QVERIFY(h.click("chkRango"));
    // A checked box is reported as the text "1".
    QCOMPARE(h.text("chkRango"), QStringLiteral("1"));
    QCOMPARE(toggles, 1);
}

void TestHarness::refusesHiddenDisabledAndMissingControls()
{
    ListWindow w;
    int clicks = 0;
    connect(w.cmdOff, &QPushButton::clicked, this, [&] { ++clicks; });
    connect(w.cmdHidden, &QPushButton::clicked, this, [&] { ++clicks; });
    WindowHarness h(&w);
    QVERIFY(h.open());
    // ignoreMessage must come before the call, and it also makes the test fail if this exact
    // warning is never emitted.
    QTest::ignoreMessage(QtWarningMsg, "WindowHarness: click: cmdHidden is hidden");
    QVERIFY(!h.click("cmdHidden"));
    QTest::ignoreMessage(QtWarningMsg, "WindowHarness: click: cmdOff is disabled");
    QVERIFY(!h.click("cmdOff"));
    // The array has two members, so index 5 finds no control and the warning names it as
    // optOrden(5).
    QTest::ignoreMessage(QtWarningMsg, "WindowHarness: click: no control optOrden(5)");
    QVERIFY(!h.click("optOrden", 5));
    QCOMPARE(clicks, 0);
}

void TestHarness::typesLettersBeyondAscii()
{
    QWidget window;
    auto *edit = new QLineEdit(&window);
    edit->setObjectName("txtNombre");
    QList<int> codes;
    // The filter is handed each key code by reference; here it only records the codes in order.
    InstallKeyAsciiFilter(edit, [&](int &key) { codes << key; });
    WindowHarness h(&window);
    QVERIFY(h.open());
    QVERIFY(h.type("txtNombre", QString::fromUtf8("Peña Gómez")));
    QCOMPARE(edit->text(), QString::fromUtf8("Peña Gómez"));
    // In "Peña Gómez", position 2 is ñ and position 6 is ó, whose codes are 0xF1 and 0xF3:
    // characters past ASCII reach the filter as their own codes.
    QCOMPARE(codes.at(2), 0xF1);
    QCOMPARE(codes.at(6), 0xF3);
}

VIRELDO_TEST_MAIN(TestHarness)
#include "tst_harness.moc"
