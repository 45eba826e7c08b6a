#pragma once

namespace bidlark {

// The busy and continue flags of one kind of job (update run, harvest). The main window owns
// them; the job sets busy while it runs and stops before its next step once continue is clear.
struct RunFlags
{
    bool busy = false;
    bool cont = false;
    bool closeAfter = false;
};

} // namespace bidlark
