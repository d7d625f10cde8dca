/*
 * Keeps script commands by first word and their forms by the word after it, and picks the handler
 * for a line. Registration mistakes throw std::logic_error, while looking up an unknown word just
 * returns nullptr. Forms live in a map of their own, so replacing a command leaves its forms in
 * place.
 */
#include "app/ScriptCommandTable.h"

#include <stdexcept>

namespace hw {

void ScriptCommandTable::Add(std::string word, ScriptCommand command) {
    if (commands.count(word)) throw std::logic_error("script command added twice: " + word);
    commands.emplace(std::move(word), std::move(command));
}

void ScriptCommandTable::Replace(std::string_view word, ScriptCommand command) {
    auto it = commands.find(word);
    if (it == commands.end())
        throw std::logic_error("script command replaced before it was added: " + std::string(word));
    // Assigned in place, so pointers that Find gave out earlier stay valid and see the new
    // handler.
    it->second = std::move(command);
}

void ScriptCommandTable::AddForm(std::string_view command, std::string word, ScriptCommand form) {
    if (!Find(command))
        throw std::logic_error("script form of an unknown command: " + std::string(command) + " " + word);
    // Indexing creates the inner map on first use, which is why the command is checked before it.
    auto& own = forms[std::string(command)];
    if (own.count(word)) throw std::logic_error("script form added twice: " + std::string(command) + " " + word);
    own.emplace(std::move(word), std::move(form));
}

const ScriptCommand* ScriptCommandTable::Find(std::string_view word) const {
    auto it = commands.find(word);
    return it == commands.end() ? nullptr : &it->second;
}

const ScriptCommand* ScriptCommandTable::Resolve(const ScriptLine& line) const {
    if (line.empty()) return nullptr;
    const ScriptCommand* command = Find(line.command());
    // Quoting the first argument keeps it plain data: `expect "cargo"` goes to `expect` itself,
    // not to the form.
    if (!command || line.argCount() == 0 || line.arg(0).quoted) return command;
    auto own = forms.find(line.command());
    if (own == forms.end()) return command;
    auto form = own->second.find(line.arg(0).text);
    // A first argument that matches no form is left for the command's own handler.
    return form == own->second.end() ? command : &form->second;
}

std::vector<std::string> ScriptCommandTable::Words() const {
    std::vector<std::string> out;
    // The map is ordered, so the words come out sorted.
    for (const auto& [word, cmd] : commands) out.push_back(word);
    return out;
}

std::vector<std::string> ScriptCommandTable::FormWords(std::string_view command) const {
    std::vector<std::string> out;
    if (auto own = forms.find(command); own != forms.end())
        for (const auto& [word, form] : own->second) out.push_back(word);
    return out;
}

}  // namespace hw
