/*
 * Narrows the requested values to the unsettled ones, lists them in a modal question and settles
 * them only after Ok.
 */
#include "widgets/profileconsent.h"

#include <QDir>
#include <QMessageBox>
#include <QStringList>

bool ProfileConsent::granted(QWidget *page, const QString &title, const DeviceProfile::Values &values)
{
    const DeviceProfile::Values unsettled = DeviceProfile::unsettled(values);
    if (unsettled.isEmpty())
        return true;
    QStringList lines;
    for (DeviceProfile::Value value : unsettled)
        lines << QStringLiteral("%1 = %2").arg(DeviceProfile::keyOf(value), DeviceProfile::defaultText(value));
    const QString text = tr("设备配置文件 %1 中的以下数值不可用，将改用默认值发送：\n%2\n这些值必须与 BMS 固件一致。确定发送吗？")
                             .arg(QDir::toNativeSeparators(DeviceProfile::filePath()), lines.join(QLatin1Char('\n')));
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Ok | QMessageBox::Cancel, page);
    // Enter alone must not send anything, so Cancel is the default; closing the box counts as a
    // refusal too.
    box.setDefaultButton(QMessageBox::Cancel);
    if (box.exec() != QMessageBox::Ok)
        return false;
    // Only the values listed in the box are settled.
    DeviceProfile::settle(unsettled);
    return true;
}
