// Divides the command line between the X toolkit and lumigraf. Arguments
// that start with one of the prefixes of the toolkit's standard options go,
// with the values they take, to the toolkit list; all others go to the
// program list. Both lists start with argv[0], are null-terminated and point
// at the process's own argument strings.
#include "set_options.h"

#include <cstring>

namespace {

// A prefix of a toolkit option and the number of arguments after it that
// belong to it.
struct XtOption {
    const char *prefix;
    short values;
};

// Searched in order; the first prefix that matches wins. "-fo" stands twice.
constexpr XtOption XtOptions[] = {
    {"-ba", 1},       // -background
    {"-bg", 1},       // -bg
    {"-fo", 1},       // -font, -foreground
    {"-fg", 1},       // -fg
    {"-bd", 1},       // -bd
    {"-borderc", 1},  // -bordercolor
    {"-borderw", 1},  // -borderwidth
    {"-bw", 1},       // -bw
    {"-d", 1},        // -display
    {"-fo", 1},       // -font, -foreground
    {"-fn", 1},       // -fn
    {"-g", 1},        // -geometry
    {"-i", 0},        // -iconic
    {"-na", 1},       // -name
    {"-r", 0},        // -rv, -reverse
    {"+r", 0},        // +rv
    {"-se", 1},       // -selectionTimeout
    {"-sy", 0},       // -synchronous
    {"+s", 0},        // +synchronous
    {"-t", 1},        // -title
    {"-xn", 1},       // -xnllanguage
    {"-xr", 1},       // -xrm
    {"-xt", 1},       // -xtsessionID
    {nullptr, 0},     // end of the table
};

// The entry whose prefix begins the argument, or null.
const XtOption *find_xt_option(const char *arg)
{
    for (const XtOption *o = XtOptions; o->prefix; ++o)
        if (std::strncmp(arg, o->prefix, std::strlen(o->prefix)) == 0)
            return o;
    return nullptr;
}

}  // namespace

void set_options(int *xt_argc, char ***Xt_options, int *lg_argc, char ***Lg_options, int argc, char **argv)
{
    // A process started with no arguments at all still gets lists with room
    // for the program name (null then) and the terminator.
    if (argc < 1)
        argc = 1;
    LG_CHECK(NULL != (*Xt_options = (char **) malloc(sizeof(char *) * (argc + 1))));
    LG_CHECK(NULL != (*Lg_options = (char **) malloc(sizeof(char *) * (argc + 1))));
    for (int i = 0; i <= argc; ++i)
        (*Xt_options)[i] = (*Lg_options)[i] = nullptr;

    char **xt = *Xt_options, **lg = *Lg_options;
    int nxt = 0, nlg = 0;
    xt[nxt++] = lg[nlg++] = argv[0];
    for (int i = 1; i < argc; ++i) {
        const XtOption *o = find_xt_option(argv[i]);
        if (!o) {
            lg[nlg++] = argv[i];
            continue;
        }
        xt[nxt++] = argv[i];
        // The values are taken whatever they look like; a value-taking
        // option at the very end goes alone.
        for (int v = 0; v < o->values && i + 1 < argc; ++v)
            xt[nxt++] = argv[++i];
    }
    xt[nxt] = lg[nlg] = nullptr;
    *xt_argc = nxt;
    *lg_argc = nlg;
}
