#ifndef WRITEBASIS_H
#define WRITEBASIS_H

#include <QtGlobal>

// The count of parameter changes (ParameterModel::changes()) the writes asked
// for while it lives were made from. A page's Set takes its bytes at the click
// and asks for the write only after its prompts and the wait for the bus:
// what came into the models meanwhile is newer than the write. GUI thread.
class WriteBasis
{
public:
    explicit WriteBasis(quint64 madeAt);
    ~WriteBasis();
    WriteBasis(const WriteBasis &) = delete;
    WriteBasis &operator=(const WriteBasis &) = delete;

    // The count of the innermost live basis; the count now when none lives.
    static quint64 current();

private:
    const WriteBasis *m_outer;
    quint64 m_madeAt;
    static const WriteBasis *s_innermost;
};

#endif
