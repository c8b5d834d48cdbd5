/*
 * Live bases form a stack linked through m_outer, whose top supplies the change count.
 */
#include "protocol/writebasis.h"

#include "protocol/parametermodel.h"

const WriteBasis *WriteBasis::s_innermost = nullptr;

WriteBasis::WriteBasis(quint64 madeAt)
    : m_outer(s_innermost), m_madeAt(madeAt)
{
    s_innermost = this;
}

WriteBasis::~WriteBasis()
{
    // Bases must be destroyed in reverse order of construction.
    s_innermost = m_outer;
}

quint64 WriteBasis::current()
{
    return s_innermost ? s_innermost->m_madeAt : ParameterModel::changes();
}
