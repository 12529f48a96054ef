// Anchor for the resource library: Qt attaches the compiled resources to this target.
namespace arcsaga {
int resourcesAnchor = 0;
}
