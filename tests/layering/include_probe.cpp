// Compiled once per layering case with PROBE_HEADER naming a header of another
// folder: it builds only where the probing target links that folder's target.
#include PROBE_HEADER
