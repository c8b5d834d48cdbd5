/*
 * Sends one group of a parameter page in a fixed order: take the bytes, ask the user, get the
 * profile consent, wait for the bus, and only then fill the image and call the request. The
 * confirmation gathers its reasons to ask as lines and shows them in one box, or shows none when
 * there are no lines.
 */
#include "widgets/groupwrite.h"

#include <QMessageBox>
#include <QStringList>
#include <cstring>

#include "core/globalconfig.h"
#include "core/unitname.h"
#include "protocol/parametermodel.h"
#include "protocol/writebasis.h"
#include "widgets/bustakeover.h"
#include "widgets/fieldbinding.h"
#include "widgets/profileconsent.h"

bool GroupWrite::send(QWidget *page, const QString &title, const ParameterModel &model, int reg, int count,
                      const QVector<Field> &fields, uint8_t *image, const std::function<void()> &request)
{
    // Bytes and change count are taken together before a box opens, because a modal box runs an
    // event loop in which the model may change. What goes out is therefore what the user was asked
    // about.
    const QByteArray bytes = model.bytes(reg, count);
    const quint64 madeAt = ParameterModel::changes();
    // Each step runs only if the one before it passed, and a refusal at any of them leaves the
    // image untouched.
    if (!confirm(page, title, model, reg, count, fields, g_config.curAddr)
        || !ProfileConsent::granted(page, title, {&DeviceProfile::writeTag}) || !BusTakeover::waitSerialIdle(page, title))
        return false;
    // The image starts at the model's first register: with a start of 100, register 110 lands at
    // offset 10. The caller's image must reach to the end of the group.
    std::memcpy(image + (reg - model.registers().start), bytes.constData(), size_t(bytes.size()));
    // Built from the count taken with the bytes, not the present one, and kept in scope until the
    // request returns.
    const WriteBasis basis(madeAt);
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
        // A caption shared by several fields is listed, and counted, once.
        if (!model.supplied(field.reg, field.bytes) && !unsupplied.contains(field.caption))
            unsupplied << field.caption;
    }
    QStringList lines;
    const QString copy = copyLine(model.units(reg, count, false), model.units(reg, count, true),
                                  model.unitsReset(reg, count), unit);
    if (!copy.isEmpty())
        lines << copy;
    for (const Field &field : fields) {
        const QString replacement = field.binding ? field.binding->replacement(field.caption) : QString();
        if (!replacement.isEmpty())
            lines << replacement;
    }
    if (!unsupplied.isEmpty())
        lines << tr("%1：").arg(unsuppliedLine(unsupplied.size())) + QLatin1Char('\n') + unsupplied.join('\n');
    if (lines.isEmpty())
        return true;
    lines << tr("确定写入吗？");
    QMessageBox box(QMessageBox::Question, title, lines.join('\n'), QMessageBox::Ok | QMessageBox::Cancel, page);
    // Return pressed by reflex cancels; only an explicit OK lets the write go on.
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

QString GroupWrite::copyLine(const QList<int> &readFrom, const QList<int> &writtenTo, const QList<int> &reset,
                            int unit)
{
    // The units as the address caption names them; `but` is left out.
    const auto names = [](const QList<int> &units, int but) {
        QStringList names;
        for (int other : units) {
            if (other != but)
                names << UnitName::of(other);
        }
        return names.join(tr("、"));
    };
    // For unit 5, a read list of 3 and 5 names only 3, and a list of 5 alone gives no line.
    const QString read = names(readFrom, unit), written = names(writtenTo, unit), before = names(reset, 0);
    QStringList lines;
    if (!read.isEmpty())
        lines << tr("参数读自 %1，将写入 %2").arg(read, UnitName::of(unit));
    if (!written.isEmpty())
        lines << tr("参数已写入 %1，将写入 %2").arg(written, UnitName::of(unit));
    // The unit's own values from before its reset are no longer its own either.
    if (!before.isEmpty())
        lines << tr("参数取自 %1 恢复出厂设置或默认参数之前，将写入 %2").arg(before, UnitName::of(unit));
    return lines.join(QLatin1Char('\n'));
}

QString GroupWrite::unsuppliedLine(int count)
{
    return tr("%1 个值没有人提供（未从任何BMS读取，不在导入的文件中，也未输入）").arg(count);
}
