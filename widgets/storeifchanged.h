#ifndef STOREIFCHANGED_H
#define STOREIFCHANGED_H

// The custom widgets' setters ignore an unchanged value; a changed one is
// stored and the caller repaints.
template <class T>
bool storeIfChanged(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

#endif
