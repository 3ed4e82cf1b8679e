#include "FormBehaviour.h"
#include "MsgBox.h"
#include "SafeApplication.h"
#include "UiTestHooks.h"

#include <QPushButton>
#include <QTest>

#include <stdexcept>

class TstSafeApplication : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { UiTestHooks::enable(); }
    void cleanup() { UiTestHooks::disable(); }

    void anErrorInAHandlerIsShownAndTheProgramGoesOn()
    {
        QPushButton button(QStringLiteral("Generar"));
        int clicks = 0;
        connect(&button, &QPushButton::clicked, [&] {
            ++clicks;
            SetHourglass(true);
            if (clicks == 1)
                throw std::runtime_error("Conexión perdida con el servidor");
        });
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        UiTestHooks::queueBoxAnswer(vbOK);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(UiTestHooks::shownBoxes().size(), 1);
        const auto box = UiTestHooks::shownBoxes().first();
        QVERIFY(box.text.startsWith(QStringLiteral("Se produjo el siguiente Error:")));
        QVERIFY(box.text.contains(QStringLiteral("Conexión perdida con el servidor")));
        QCOMPARE(box.style & 0x70, vbCritical);
        QVERIFY(!IsHourglass());
        // The window still answers.
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks, 2);
        QCOMPARE(UiTestHooks::shownBoxes().size(), 1);
        SetHourglass(false);
    }
};

VIRELDO_TEST_MAIN_WITH_APP(TstSafeApplication, SafeApplication)

#include "tst_safeapplication.moc"
