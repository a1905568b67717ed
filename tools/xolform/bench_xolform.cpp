// Cost of the XOL controller page form: builds N page forms on plain
// widgets (offscreen, not shown) and prints the construction time and the
// resident memory per page.
//
//   bench_xolform [N]      N pages, default 1
//
// The first form also pays for one-off costs of the toolkit (style, fonts,
// icon loaders), so it is reported on its own as well.

#include "ui_XolForm.h"

#include "../benchutil.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

// A page widget with the slots the form connects to and binds by name, all
// empty, so that the build makes every one of its connections as it does
// for the real page.
class BenchPage : public QWidget, public Ui::XolForm
{
    Q_OBJECT
public:
    BenchPage() { setupUi(this); }

public slots:
    void on_acknowledgeClicked() {}
    void on_formOpenWeb() {}
    void sltAcknowlageLostConnXOL() {}
    void syncTime() {}
    void sltChangeSetting() {}
    void sltCancelData() {}
    void on_pushButton_3_clicked() {}
    void on_toolButton_St1_clicked(bool) {}
    void on_toolButton_St2_clicked(bool) {}
    void on_toolButton_St3_clicked(bool) {}
    void on_toolButton_St4_clicked(bool) {}
    void on_pushButton_Edit_pressed() {}
    void on_pushButton_Save_pressed() {}
    void on_pushButton_Discard_pressed() {}
    void on_ButtonDisconPower_1_pressed() {}
    void on_ButtonDisconPower_2_pressed() {}
    void on_radioButton_InputPU_toggled(bool) {}
    void on_comboBox1Wire_currentIndexChanged(int) {}
    void on_checkBoxSettingsProtocolsMonitorEthernet_toggled(bool) {}
    void on_checkBoxSettingsProtocolsMonitorGPRS_toggled(bool) {}
    void on_checkBoxSettingsProtocolsSNMP_toggled(bool) {}
    void on_checkBoxSettingsProtocolsSMTP_toggled(bool) {}
    void on_checkBoxSettingsProtocolsTelnet_toggled(bool) {}
    void on_checkBoxSettingsProtocolsSMS_toggled(bool) {}
    void on_toolButtonSettingsProtocolsMonitorEthernet_clicked() {}
    void on_toolButtonSettingsProtocolsMonitorGPRS_clicked() {}
    void on_toolButtonSettingsProtocolsSNMP_clicked() {}
    void on_toolButtonSettingsProtocolsSMTP_clicked() {}
    void on_toolButtonSettingsProtocolsTelnetCOM_clicked() {}
    void on_toolButtonSettingsProtocolsSMS_clicked() {}
    void on_comboBoxSNMPmode_currentIndexChanged(int) {}
    void on_pushButton_SettEdit_R3_pressed() {}
    void on_pushButton_SettSave_R3_pressed() {}
    void on_pushButton_SettDiscard_R3_pressed() {}
    void on_checkBoxNetDHCP_R3_toggled(bool) {}
    void on_checkBoxNetSNTP_R3_toggled(bool) {}
    void on_tableViewCanDevs_clicked(QModelIndex) {}
    void on_pushButton_Change_pressed() {}
    void on_pushButton_Up_pressed() {}
    void on_pushButton_Down_pressed() {}
    void on_lineEdit_CAN_Name_textChanged(QString) {}
    void on_comboBox_CAN_Mode_currentIndexChanged(int) {}
    void on_pushButton_CAN_Save_pressed() {}
    void on_pushButton_CAN_Reset_pressed() {}
    void on_pushButton_Reboot_2_pressed() {}
    void on_spinBoxKDT_valueChanged(int) {}
    void on_buttonSaveCTS_clicked() {}
    void on_tabWidgetXOL_currentChanged(int) {}
};

int main(int argc, char **argv)
{
    useOffscreenPlatform();
    QApplication app(argc, argv);

    int count = 1;
    if (argc > 1) {
        bool ok = false;
        count = QByteArray(argv[1]).toInt(&ok);
        if (!ok || count < 1) {
            std::fprintf(stderr, "usage: %s [N]   (N >= 1 pages)\n", argv[0]);
            return 2;
        }
    }

    std::vector<std::unique_ptr<BenchPage>> pages;
    pages.reserve(size_t(count));
    const qint64 before = residentBytes();
    QElapsedTimer timer;
    timer.start();
    pages.push_back(std::make_unique<BenchPage>());
    const qint64 firstNs = timer.nsecsElapsed();
    const qint64 afterFirst = residentBytes();
    for (int i = 1; i < count; ++i)
        pages.push_back(std::make_unique<BenchPage>());
    const qint64 totalNs = timer.nsecsElapsed();

    // The program builds its pages back to back and then returns to the
    // event loop, which handles the events the builds posted (layout
    // requests and the like). Do the same before measuring memory and
    // destruction: left in the queue they would make every deletion scan it.
    timer.restart();
    QCoreApplication::sendPostedEvents();
    const qint64 settleNs = timer.nsecsElapsed();
    const qint64 after = residentBytes();

    timer.restart();
    pages.clear();
    QCoreApplication::sendPostedEvents();
    const qint64 destroyNs = timer.nsecsElapsed();

    const int widgets = BenchPage().findChildren<QWidget *>().size();
    QTextStream out(stdout);
    out << "XOL page forms built:     " << count << " (" << widgets << " widgets each, offscreen)\n";
    out << "construction, first page: " << QString::number(firstNs / 1e6, 'f', 2) << " ms\n";
    out << "construction per page:    " << QString::number(totalNs / 1e6 / count, 'f', 2) << " ms\n";
    if (count > 1)
        out << "  per page after first:   "
            << QString::number((totalNs - firstNs) / 1e6 / (count - 1), 'f', 2) << " ms\n";
    out << "posted events per page:   " << QString::number(settleNs / 1e6 / count, 'f', 2) << " ms\n";
    out << "resident memory, start:   " << QString::number(before / 1048576.0, 'f', 1) << " MiB\n";
    out << "resident per page:        " << QString::number((after - before) / 1024.0 / count, 'f', 0)
        << " KiB\n";
    if (count > 1)
        out << "  per page after first:   "
            << QString::number((after - afterFirst) / 1024.0 / (count - 1), 'f', 0) << " KiB\n";
    out << "destruction per page:     " << QString::number(destroyNs / 1e6 / count, 'f', 2) << " ms\n";
    return 0;
}

#include "bench_xolform.moc"
