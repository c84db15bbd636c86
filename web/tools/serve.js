// A static file server for the page: the site's files with their types (the .wasm one lets the
// browser compile while it downloads), never cached, on localhost only.
//   node serve.js DIR PORT
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const types = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
    '.wasm': 'application/wasm', '.json': 'application/json', '.data': 'application/octet-stream',
    '.png': 'image/png',
};

function serve(root, port, onListening) {
    const server = http.createServer((request, response) => {
        let name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
        if (name.endsWith('/')) {
            name += 'index.html';
        }
        const file = path.join(root, path.normalize(name));
        if (!file.startsWith(path.resolve(root) + path.sep)) {
            response.writeHead(403).end();
            return;
        }
        fs.stat(file, (error, stat) => {
            if (error || !stat.isFile()) {
                response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
                return;
            }
            response.writeHead(200, {
                'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                'Content-Length': stat.size,
                'Cache-Control': 'no-store',
            });
            fs.createReadStream(file).pipe(response);
        });
    });
    server.listen(port, '127.0.0.1', onListening);
    return server;
}

module.exports = { serve };

if (require.main === module) {
    const [root, port] = process.argv.slice(2);
    if (!root || !port) {
        console.error('usage: node serve.js DIR PORT');
        process.exit(2);
    }
    serve(path.resolve(root), Number(port), () => console.log(`serving ${root} at http://localhost:${port}/`));
}
