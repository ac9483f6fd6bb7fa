#include "acctest.h"

std::string AccLine(PMACCID id)
{
    struct Flag
    {
        ULONG       state;
        bool        when;       // printed when the state is there, or when it is not
        const char *word;
    };
    static const Flag flags[] = {
        {PMACCS_FOCUSED, true, "focused"},   {PMACCS_ACTIVE, true, "active"},
        {PMACCS_DEFAULT, true, "default"},   {PMACCS_MODAL, true, "modal"},
        {PMACCS_EDITABLE, true, "editable"}, {PMACCS_READ_ONLY, true, "read-only"},
        {PMACCS_SELECTED, true, "selected"}, {PMACCS_ENABLED, false, "disabled"},
        {PMACCS_SHOWING, false, "hidden"},
    };
    ULONG s = PmAccStates(id);
    std::string words;
    for (const Flag &f : flags)
        if (((s & f.state) != 0) == f.when)
            words += (words.empty() ? "" : " ") + std::string(f.word);
    std::string line = std::string(PmAccRoleName(PmAccRole(id))) + " '" + PmAccName(id) + "'";
    return words.empty() ? line : line + " [" + words + "]";
}

static void AccWalk(PMACCID id, int depth, std::vector<std::string> *out)
{
    out->push_back(std::string((size_t)depth * 2, ' ') + AccLine(id));
    std::vector<PMACCID> kids;
    PmAccChildren(id, &kids);
    for (PMACCID c : kids)
        AccWalk(c, depth + 1, out);
}

std::vector<std::string> AccTree(PMACCID id)
{
    std::vector<std::string> out;
    AccWalk(id, 0, &out);
    return out;
}

PMACCID AccFind(PMACCID root, ULONG role, const char *name)
{
    if (PmAccRole(root) == role && (!name || PmAccName(root) == name))
        return root;
    std::vector<PMACCID> kids;
    PmAccChildren(root, &kids);
    for (PMACCID c : kids)
        if (PMACCID found = AccFind(c, role, name))
            return found;
    return PMACC_NONE;
}

std::vector<std::string> AccEvents(const std::vector<ULONG> &kinds)
{
    std::vector<std::string> out;
    for (const PMACCRECORD &r : PmAccRecorded())
    {
        bool wanted = kinds.empty();
        for (ULONG k : kinds)
            wanted = wanted || k == r.kind;
        if (!wanted)
            continue;
        std::string line = std::string(PmAccEventName(r.kind)) + " " + PmAccRoleName(r.role) + " '" + r.name + "'";
        switch (r.kind)
        {
        case PMACCE_TEXT_INSERT:
        case PMACCE_TEXT_DELETE:
            line += " @" + std::to_string(r.offset) + ": " + r.text;
            break;
        case PMACCE_LIVE:
            line += std::string(r.politeness == ACCLIVE_POLITE ? " polite: " : " assertive: ") + r.text;
            break;
        case PMACCE_NAME:
            line += ": " + r.text;
            break;
        case PMACCE_CHILD_ADDED:
        case PMACCE_CHILD_REMOVED:
            line += " @" + std::to_string(r.offset) + ": " + r.childName;
            break;
        case PMACCE_STATE:
            line += std::string(r.value ? " +" : " -") + std::to_string(r.state);
            break;
        }
        out.push_back(line);
    }
    return out;
}
