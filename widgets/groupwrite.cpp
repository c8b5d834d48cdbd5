#include "widgets/groupwrite.h"

#include <QMessageBox>
#include <QStringList>
#include <cstring>

#include "core/globalconfig.h"
#include "protocol/parametermodel.h"
#include "widgets/bustakeover.h"
#include "widgets/fieldbinding.h"

bool GroupWrite::send(QWidget *page, const QString &title, const ParameterModel &model, int reg, int count,
                      const QVector<Field> &fields, uint8_t *image, const std::function<void()> &request)
{
    const QByteArray bytes = model.bytes(reg, count);
    if (!confirm(page, title, model, reg, count, fields, g_config.curAddr) || !BusTakeover::waitSerialIdle(page, title))
        return false;
    std::memcpy(image + (reg - model.registers().start), bytes.constData(), size_t(bytes.size()));
    request();
    return true;
}

bool GroupWrite::confirm(QWidget *page, const QString &title, const ParameterModel &model, int reg, int count,
                         const QVector<Field> &fields, int unit)
{
    QStringList unsupplied;
    for (const Field &field : fields) {
        const QString refusal = field.binding ? field.binding->refusal(field.caption) : QString();
        if (!refusal.isEmpty()) {
            QMessageBox::critical(page, title, refusal);
            return false;
        }
        if (!model.supplied(field.reg, field.bytes) && !unsupplied.contains(field.caption))
            unsupplied << field.caption;
    }
    QStringList lines;
    const QList<int> otherUnits = others(model.units(reg, count), unit);
    if (!otherUnits.isEmpty())
        lines << copyLine(otherUnits, unit);
    if (!unsupplied.isEmpty())
        lines << tr("%1：").arg(unsuppliedLine(unsupplied.size())) + QLatin1Char('\n') + unsupplied.join('\n');
    if (lines.isEmpty())
        return true;
    lines << tr("确定写入吗？");
    QMessageBox box(QMessageBox::Question, title, lines.join('\n'), QMessageBox::Ok | QMessageBox::Cancel, page);
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

QString GroupWrite::copyLine(const QList<int> &units, int unit)
{
    QStringList texts;
    for (int other : units)
        texts << QString::number(other);
    return tr("参数读自 %1 号，将写入 %2 号").arg(texts.join(tr("、"))).arg(unit);
}

QString GroupWrite::unsuppliedLine(int count)
{
    return tr("%1 个值没有人提供（未从任何BMS读取，不在导入的文件中，也未输入）").arg(count);
}

QList<int> GroupWrite::others(const QList<int> &units, int unit)
{
    QList<int> result = units;
    result.removeAll(unit);
    return result;
}
