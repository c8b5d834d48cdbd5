/*
 * Mirrors the three selection masks of g_config in check boxes and writes them back. The
 * constructor finds the boxes by object name and keeps them in three lists, where a box's position
 * is its bit number; showing, reading and "select all" then run over those lists. Opening and
 * refresh copy masks to boxes, while save copies boxes to masks and redraws from the result.
 */
#include "paramfiles/window_writeallconfig.h"

#include <QCheckBox>
#include <QDebug>
#include <QMessageBox>
#include <atomic>

#include "core/globalconfig.h"
#include "ui_window_writeallconfig.h"

namespace {

// Box i of a list stands for bit i of its mask.
const char *const perfNames[] = {"chk_xncs"};
// The order fixes the bits: chk_PackType is bit 0, chk_VolOpenBalance bit 2 and chk_SleepCur, the
// last, bit 20. A name put in the middle shifts the meaning of the bits after it.
const char *const packNames[] = {
    "chk_PackType", "chk_PackFirm", "chk_VolOpenBalance", "chk_VolOpenBalanceDiff", "chk_TempHotOpen",
    "chk_TempHotClose", "chk_VolFullAdj", "chk_CurFullAdj", "chk_BmsBarCode", "chk_BMSDate", "chk_SnCode",
    "chk_PackDate", "chk_FactoryCode", "chk_CanDeal", "chk_SleepVol", "chk_SleepDelay", "chk_BalanceMode",
    "chk_485Deal", "chk_canBaud", "chk_485Baud", "chk_SleepCur",
};
// Bits 0 to 29 are taken here, so a 32-bit mask has room for two more names.
const char *const capNames[] = {
    "chk_CapNom", "chk_CapFull", "chk_CapRm", "chk_Soc", "chk_Soh", "chk_CycNum", "chk_CycFalloffFac",
    "chk_CycFac", "chk_CapAllChg", "chk_CapAllDsg", "chk_SelfDischarge", "chk_OCVadjVol1", "chk_OCVadjSoc1",
    "chk_OCVadjVol2", "chk_OCVadjSoc2", "chk_OCVadjVol3", "chk_OCVadjSoc3", "chk_OCVadjVol4", "chk_OCVadjSoc4",
    "chk_chgNeedVol", "chk_chgNeedCur", "chk_dsgNeedVol", "chk_dsgNeedCur", "chk_bunch", "chk_RsNs",
    "chk_tempNum", "chk_scVol", "chk_scDelay", "chk_socCfg", "chk_functionCfg",
};

template <size_t n>
QList<QCheckBox *> boxesNamed(const QWidget *dialog, const char *const (&names)[n])
{
    // Each name must be the object name of a check box in the dialog: findChild() returns null for
    // a miss, and the loops over these lists dereference their entries untested.
    QList<QCheckBox *> boxes;
    for (const char *name : names)
        boxes << dialog->findChild<QCheckBox *>(QLatin1String(name));
    return boxes;
}

void showMask(const QList<QCheckBox *> &boxes, uint32_t mask)
{
    // The bound of 32 keeps the shift defined; shifting a 32-bit value by 32 or more is not.
    for (int i = 0; i < boxes.size() && i < 32; ++i)
        boxes[i]->setChecked(mask & (uint32_t(1) << i));
}

uint32_t maskOf(const QList<QCheckBox *> &boxes)
{
    // Starts from zero, so bits without a box come out as 0. Boxes 0 and 2 ticked give 1 | 4 = 5.
    uint32_t mask = 0;
    for (int i = 0; i < boxes.size() && i < 32; ++i) {
        if (boxes[i]->isChecked())
            mask |= uint32_t(1) << i;
    }
    return mask;
}

} // namespace

Window_WriteAllConfig::Window_WriteAllConfig(QWidget *parent)
    : QDialog(parent), ui(new Ui_Window_WriteAllConfig)
{
    ui->setupUi(this);
    // Every opening makes a new dialog; without this each one would stay alive.
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose);
    const uint32_t all = ~uint32_t(0);
    ui->chk_all->setChecked(g_config.writeAllMaskPerf == all && g_config.writeAllMaskPack == all
                            && g_config.writeAllMaskCap == all);
    // setupUi() must have created the boxes by now, and updata_ui() below needs the lists filled,
    // or it would loop over nothing.
    perfBoxes = boxesNamed(this, perfNames);
    packBoxes = boxesNamed(this, packNames);
    capBoxes = boxesNamed(this, capNames);
    connect(ui->btn_save, &QPushButton::clicked, this, [this] {
        updata_buff();
        updata_ui();
        QMessageBox::information(this, tr("提示"), tr("修改配置成功"), QMessageBox::Ok);
    });
    connect(ui->btn_ref, &QPushButton::clicked, this, &Window_WriteAllConfig::updata_ui);
    // clicked comes from the user's click and not from setChecked(), so ticking this box in code
    // leaves the other boxes alone.
    connect(ui->chk_all, &QCheckBox::clicked, this, &Window_WriteAllConfig::selectAll);
    updata_ui();
}

Window_WriteAllConfig::~Window_WriteAllConfig()
{
    qDebug() << "析构一键写入参数配置窗口";
    // Frees only the struct of pointers; the widgets are children of the dialog and go with it.
    delete ui;
}

void Window_WriteAllConfig::updata_ui()
{
    showMask(perfBoxes, g_config.writeAllMaskPerf);
    showMask(packBoxes, g_config.writeAllMaskPack);
    showMask(capBoxes, g_config.writeAllMaskCap);
}

void Window_WriteAllConfig::updata_buff()
{
    g_config.writeAllMaskPerf = maskOf(perfBoxes);
    g_config.writeAllMaskPack = maskOf(packBoxes);
    g_config.writeAllMaskCap = maskOf(capBoxes);
}

void Window_WriteAllConfig::selectAll(bool checked)
{
    // Touches boxes only. The masks wait for save, and refresh brings the stored selection back.
    for (const QList<QCheckBox *> *boxes : {&perfBoxes, &packBoxes, &capBoxes}) {
        for (int i = 0; i < boxes->size() && i < 32; ++i)
            (*boxes)[i]->setChecked(checked);
    }
}
