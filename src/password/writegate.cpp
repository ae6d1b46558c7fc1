/*
 * Decides whether a write may go ahead, rereading the password file on each check until the gate
 * is passed and then keeping that pass.
 */
#include "writegate.h"

#include <utility>

WriteGate::WriteGate(QString passwordFile)
    : m_passwordFile(std::move(passwordFile)),
      m_store(m_passwordFile)
{ }

WriteGate::Check WriteGate::check()
{
    if (m_passed)
        return {};
    // A fresh store, so an Unreadable read cannot leave earlier slots behind for answer() to
    // match.
    m_store = PasswordStore(m_passwordFile);
    if (PasswordFileResult loaded = m_store.ReadPassword(); !loaded.ok())
        return {Step::FileError, loaded};
    if (m_store.isSet())
        return {Step::AskPassword, {}};
    m_passed = true;
    return {Step::NoPassword, {}};
}

bool WriteGate::answer(const QString &typed)
{
    m_passed = m_passed || (m_store.isSet() && m_store.matches(typed));
    return m_passed;
}
