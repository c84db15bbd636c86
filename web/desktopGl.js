// The desktop OpenGL 1.x calls the renderer makes only on a desktop context (matrix and
// attribute stacks, immediate mode, display lists, texture environment and generation, GLU).
// WebGL 2 has none of them and the page's context is always OpenGL ES 3.0, so these are never
// reached there; should one be, the run stops and the page names it.
'use strict';

const desktopOnly = {};
for (const name of [
    'glBegin', 'glCallLists', 'glColor3f', 'glColor4f', 'glDeleteLists', 'glDisableClientState',
    'glEnableClientState', 'glEnd', 'glEndList', 'glGenLists', 'glListBase', 'glLoadMatrixf',
    'glMultMatrixf', 'glNewList', 'glPointSize', 'glPopAttrib', 'glPopMatrix', 'glPushAttrib',
    'glPushMatrix', 'glScalef', 'glTexCoord2f', 'glTexEnvi', 'glTexGeni', 'glTexImage1D',
    'glTexSubImage1D', 'glTranslatef', 'glVertex2f', 'glVertex3f', 'gluOrtho2D', 'gluPerspective',
]) {
    desktopOnly[name] = new Function(`abort('${name} is desktop OpenGL, which WebGL 2 does not have');`);
}
mergeInto(LibraryManager.library, desktopOnly);
