#pragma once

#include "Dialogs.h"
#include "Errors.h"

#include <QWidget>
#include <exception>
#include <utility>

// Runs one event handler so that no exception crosses Qt: an error is reported the way the
// general error handler does (application title, error icon, full-stop rule), and the program
// returns to the event loop.
template <typename Handler> void runGuarded(Dialogs& dialogs, QWidget* parent, Handler&& handler)
{
    try {
        std::forward<Handler>(handler)();
    } catch (const UserVisibleError& error) {
        dialogs.showError(parent, errorTextWithFullStop(error.text()));
    } catch (const std::exception& error) {
        dialogs.showError(parent, errorTextWithFullStop(QString::fromLocal8Bit(error.what())));
    }
}

// Connects a signal to a handler of `form` through runGuarded.
template <typename Sender, typename Signal, typename Form, typename Handler>
void connectGuarded(Sender* sender, Signal signal, Form* form, Handler handler)
{
    QObject::connect(sender, signal, form, [form, handler] {
        runGuarded(form->dialogs(), form, [form, handler] { (form->*handler)(); });
    });
}
