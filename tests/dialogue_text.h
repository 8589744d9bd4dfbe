#pragma once
// The programs' own texts, as the end-to-end tests expect them.

#include <cstddef>
#include <string>

namespace text {

inline const std::string count_prompt = "Indique o numero de nos a ler (0=fim): ";
inline const std::string count_or_enter = "Indique o numero de nos a ler (<enter>=fim): ";
inline const std::string removal_prompt = "Forneca o no a remover (<enter> para encerrar): ";
inline const std::string value_prompt = "Informe o valor do no: ";

// The key prompts from 1 to `last`.
inline std::string key_prompts(int last)
{
    std::string prompts;
    for (int i = 1; i <= last; ++i) {
        prompts += "Forneca o no " + std::to_string(i) + ": ";
    }
    return prompts;
}

inline std::string value_prompts(int count)
{
    std::string prompts;
    for (int i = 0; i < count; ++i) {
        prompts += value_prompt;
    }
    return prompts;
}

// One line of an AVL listing.
inline std::string node_line(int depth, long long key, long long count = 1)
{
    return std::string(static_cast<std::size_t>(depth), ' ') + std::to_string(key) + " com " + std::to_string(count) +
           " ocorrencia(s)\n";
}

inline std::string absent(long long key) { return "O no " + std::to_string(key) + " nao se encontra na arvore\n"; }

} // namespace text
