#ifndef HELDBUTTON_H
#define HELDBUTTON_H

class QAbstractButton;

// A button disabled while its request waits for the bus or runs. Qt hands
// the keyboard focus of a widget it disables on to the next one in the tab
// chain, a field of another parameter, which selects its text: a key typed
// once the result's box is closed would replace that value ("7" for 2900).
// Here the focus waits on the button's window meanwhile, where a key changes
// nothing, and comes back to the button when it is enabled again.
class HeldButton
{
public:
    static void disable(QAbstractButton *button);
    // `enabled` false: the button stays disabled (the user's rights), and
    // the focus stays where it waits.
    static void enable(QAbstractButton *button, bool enabled = true);
};

#endif
