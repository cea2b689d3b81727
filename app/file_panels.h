/*
 * The file panels of the windowed application, installed as the files
 * layer's open, save and folder panels.
 */
#ifndef VYL_APP_FILE_PANELS_H
#define VYL_APP_FILE_PANELS_H

namespace vyl::app {

void install_file_panels();

} // namespace vyl::app

#endif
